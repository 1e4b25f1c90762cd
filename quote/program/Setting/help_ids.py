#!/usr/bin/env python3
"""Writes HelpID.cfg, the help texts of the system settings' caption button, in GBK beside
this script: a key in square brackets, then its text up to the next key."""
import os

ENTRIES = [
    ("系统设置", "在这里调整行情软件的外观与行为：色彩、字体、参数、实时解盘、外部程序、常用指标、指标组合和键盘。按确定后，打开过的页面才会保存各自的修改。"),
    ("系统设置-色彩设置", "单击色块选择新的颜色，所有窗口随即以新颜色重画；单击复选框切换显示开关。可以保存、另存为或删除色彩方案，恢复缺省回到软件自带的颜色。"),
    ("系统设置-字体设置", "单击“字体设置”按钮为表格、图形和提示选择字体；字体方案的保存、另存为和删除与色彩方案相同。"),
    ("系统设置-基本参数设置", "多图组合的行列数、自动换页的秒数、提示框的行数与等待时间、快速隐藏的热键以及报表的表格线。数字超出范围时恢复为默认值。"),
    ("系统设置-高级参数设置", "多日线的天数、关闭时的提示、从本地盘读取数据、登录后的自动更新、主力大单的门限和测试最快站点的时间。"),
    ("系统设置-实时解盘设置", "勾选要接收的实时解盘栏目；全部不选则关闭实时解盘窗口。"),
    ("系统设置-外部程序", "把常用的外部程序加入菜单：填写名称和命令行，保存后出现在菜单中。"),
    ("系统设置-定义常用指标", "选择在图形下方快速切换的常用技术指标。"),
    ("系统设置-指标组合设置", "定义一个画面中同时显示的多个指标及其排列。"),
    ("系统设置-自定义键盘", "为命令指定自己的快捷键，并保存成键盘方案。"),
]


def main():
    text = "".join("[%s]\r\n%s\r\n" % entry for entry in ENTRIES)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "HelpID.cfg"), "wb") as out:
        out.write(text.encode("gbk"))


if __name__ == "__main__":
    main()
