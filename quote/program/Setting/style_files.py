#!/usr/bin/env python3
"""Writes the shipped window styles, colour and font schemes and the service page's
templates in GBK beside this script: WindowStyle.ini, ColorTempl.cfg, FontTempl.cfg, Main.txt,
Item.txt, SubItem.txt and Body.txt.

A colour record is "1;index;pen style;pen width;colour" (COLORREF 0x00BBGGRR in decimal) under
the key "name-index"; a font record "2;index;height;width;escapement;orientation;weight;
italic;underline;strike-out;charset;out precision;clip precision;quality;pitch;face".
The first colour scheme is the built-in look; the style menus list the schemes after it."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

STYLES = [
    ("页面风格", [("当前风格", "经典行情"), ("配色模板", "默认色彩")]),
    ("经典行情", [("风格ID", "128"), ("是否显示窗口tab", "1"), ("默认页面", "动态显示牌"), ("指数条", "4096")]),
    ("简洁分析", [("风格ID", "129"), ("是否显示窗口tab", "0"), ("默认页面", "动态显示牌"), ("指数条", "4096")]),
]


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


COLOUR_NAMES = {4: "背景", 5: "固定文本", 6: "名称文本", 7: "代码文本", 9: "上涨", 10: "下跌", 11: "平盘",
                17: "横线", 18: "竖线", 21: "图形边框线"}

SCHEMES = [
    ("默认色彩", {4: rgb(0, 0, 0), 5: rgb(229, 229, 229), 6: rgb(255, 255, 0), 7: rgb(255, 255, 0),
                 9: rgb(255, 60, 60), 10: rgb(0, 230, 0), 11: rgb(255, 255, 255), 17: rgb(128, 0, 0),
                 18: rgb(128, 0, 0), 21: rgb(128, 0, 0)}),
    ("深蓝夜色", {4: rgb(0, 24, 64), 5: rgb(220, 220, 235), 6: rgb(255, 230, 120), 7: rgb(255, 230, 120),
                 9: rgb(255, 80, 80), 10: rgb(60, 220, 60), 11: rgb(235, 235, 235), 17: rgb(40, 70, 130),
                 18: rgb(40, 70, 130), 21: rgb(40, 70, 130)}),
    ("雅致浅灰", {4: rgb(236, 236, 236), 5: rgb(40, 40, 40), 6: rgb(0, 0, 160), 7: rgb(0, 0, 160),
                 9: rgb(220, 0, 0), 10: rgb(0, 140, 0), 11: rgb(0, 0, 0), 17: rgb(180, 180, 180),
                 18: rgb(180, 180, 180), 21: rgb(150, 150, 150)}),
    ("黑色经典", {4: rgb(0, 0, 0), 5: rgb(229, 229, 229), 6: rgb(255, 255, 0), 7: rgb(255, 255, 0),
                 9: rgb(255, 60, 60), 10: rgb(0, 230, 0), 11: rgb(255, 255, 255), 17: rgb(128, 0, 0),
                 18: rgb(128, 0, 0), 21: rgb(128, 0, 0)}),
]

FONT_NAMES = {2003: "固定文本", 2004: "名称标题文本", 2005: "报表字段文本", 2006: "报表固定文本"}
FONTS = [("标准字体", -16), ("大号字体", -20)]

MAIN = """<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<title>资讯服务</title>
<style>
body { margin: 4px; background: #FFFFFF; font: 12px 宋体; }
.group { margin-bottom: 6px; }
.title { font-weight: bold; background: #D8E4F8; padding: 2px 4px; cursor: pointer; }
.item { padding: 1px 12px; }
</style>
</head>
<body>
@@@Body@@@
</body>
</html>
"""
ITEM = '<div class="title" id="@@@Key@@@_title">@@@Item@@@</div>'
# A service's link names its special item as the left information panel reads links: parts
# split at "&", the group, the item of "_系统信息_", its id, then the show type (2: no list).
SUBITEM = ('<div class="item"><a href="kqinfo://@@@SubItemID@@@&amp;@@@Item@@@&amp;@@@SubItem@@@'
           '&amp;@@@SubItemID@@@&amp;@@@ShowType@@@" style="color:@@@FontColor@@@">@@@SubItem@@@</a></div>')
BODY = '<div class="group" id="@@@Key@@@">\r\n@@@Item@@@\r\n@@@SubItem@@@</div>'


def ini(sections):
    lines = []
    for name, keys in sections:
        lines.append("[%s]" % name)
        lines.extend("%s=%s" % kv for kv in keys)
    return "\r\n".join(lines) + "\r\n"


def write(name, text):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(text.replace("\r\n", "\n").replace("\n", "\r\n").encode("gbk"))


def main():
    write("WindowStyle.ini", ini(STYLES))
    write("ColorTempl.cfg", ini([(scheme, [("%s-%d" % (COLOUR_NAMES[i], i), "1;%d;0;1;%d" % (i, c))
                                           for i, c in sorted(colours.items())]) for scheme, colours in SCHEMES]))
    write("FontTempl.cfg", ini([(scheme, [("%s-%d" % (FONT_NAMES[i], i),
                                           "2;%d;%d;0;0;0;400;0;0;0;134;0;0;0;2;宋体" % (i, height))
                                          for i in sorted(FONT_NAMES)]) for scheme, height in FONTS]))
    write("Main.txt", MAIN)
    write("Item.txt", ITEM)
    write("SubItem.txt", SUBITEM)
    write("Body.txt", BODY)


if __name__ == "__main__":
    main()
