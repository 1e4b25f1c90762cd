#!/usr/bin/env python3
"""Writes ReportTab.ini, the shipped report tabs, in GBK beside this script.

The values are written as the report tab dialog writes them: a market tab "82;8100;<market>;
<group>", the "全部" entry of the market menu with its group mark (kind 1), the system block
entry with kind 20 and the own block with kind 40 (its market and text fields empty), the
ranking entry with kind 80. Entries of five fields are side items of the tab bar."""
import os

SECTIONS = [
    ("1000", [
        ("上证A股", "82;8100;1101;股票"),
        ("深证A股", "82;8100;1201;股票"),
        ("全部", "82;8100;1101;股票;1"),
        ("系统板块", "82;200;1101;股票;20"),
        ("自选板块", "82;300;;;40"),
        ("排名", "82;8100;1101;;80"),
    ]),
]


def main():
    lines = ["; 报表页签：每节一个市场，键为页签名，值为 页面类型;页面选项;市场;栏目组;种类（十六进制）"]
    for name, entries in SECTIONS:
        lines.append("[%s]" % name)
        lines.extend("%s=%s" % (k, v) for k, v in entries)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ReportTab.ini")
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))


if __name__ == "__main__":
    main()
