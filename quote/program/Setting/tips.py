#!/usr/bin/env python3
"""Writes tips.txt, the client's tips of the day, in GBK beside this script: one tip a line,
optionally a tab and a heading, optionally another tab and a footer."""
import os

TIPS = [
    ("在任何页面直接键入股票代码或拼音简称，键盘精灵会列出匹配的品种，回车即可打开。", "", ""),
    ("按F5在分时走势和K线图之间切换；按F10查看当前品种的基本资料。", "快捷键", ""),
    ("状态栏右侧的时钟显示服务器时间；传输数据时时钟背景会出现红色条纹，表示接收的进度。", "您是否知道...", "状态栏"),
    ("鼠标移到状态栏的连接图标上可以查看所有连接的状态，单击图标可以断开或重新连接服务器。", "", "状态栏"),
    ("双击状态栏中的指数名称，可以直接打开该指数的走势页面。", "", ""),
    ("在K线图上按上下方向键放大或缩小显示的周期数，按左右方向键移动光标。", "K线图", ""),
    ("通过“发送反馈意见”菜单可以把建议或问题报告直接发给我们，每次提交都会附上当前时间。", "", "帮助"),
    ("自选股可以分多个板块管理，在报价表中单击右键即可把当前股票加入自选板块。", "", ""),
]


def main():
    lines = []
    for text, heading, footer in TIPS:
        line = text
        if heading or footer:
            line += "\t" + heading
        if footer:
            line += "\t" + footer
        lines.append(line)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tips.txt")
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))


if __name__ == "__main__":
    main()
