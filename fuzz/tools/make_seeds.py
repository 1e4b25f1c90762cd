#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/seed-*.

Seeds are small valid (or nearly valid) inputs of each format, so that a run starts from
the paths that matter and the replay test passes through them. Reproducers of mended
crashes sit beside them as crash-*; this script never touches those. Texts are written in
GBK where the program reads GBK, and once more in UTF-8 where the fuzz build compares with
its literals (see fuzz/README.md)."""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")


def put(target, name, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, "seed-" + name), "wb") as f:
        f.write(data)


def gbk(s):
    return s.encode("gbk")


def u8(s):
    return s.encode("utf-8")


def le16(v):
    return struct.pack("<H", v & 0xFFFF)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


# ---- platform base ------------------------------------------------------------------------
put("profile", "sections", b"\x10[Main]\r\nkey=value\r\n n = 12 \r\n;c=1\r\n[Other]\nx=\"q\"\nempty=\n")
put("profile", "gbk", b"\x03[" + gbk("行情") + b"]\r\n" + gbk("站点") + b"=1\r\n[tail\r\nnoequals\r\n=5")
put("profile", "struct", b"\x3f[S]\r\nst=0102030405060708F0\r\n[S2]\r\nk=v")

put("registry", "tree", "KRREG 1\nK %\nV top 1 6100\nK Software\nK Software\\Kr\nV name 1 41424300\n"
    "V n 4 01000000\nV e 3 -\nK Software\\Kr\\Sub%20Key\nEND\n")
put("registry", "bad", "KRREG 1\nK Software\nV x 99999999999 00\nEND\n")


def cstr(s):
    return bytes([len(s)]) + s


node = (b"\xff\xff" + le16(2) + le16(9) + b"CFuzzNode" + cstr(b"root") + le32(7) + le16(2) + cstr(b"a") +
        cstr(b"bc") + b"\xff\xff" + le16(1) + le16(9) + b"CFuzzNode" + cstr(b"child") + le32(1) + le16(0x8001))
put("carchive", "graph", b"\x00" + node)
put("carchive", "class", b"\x01" + b"\xff\xff" + le16(1) + le16(9) + b"CFuzzNode" + b"\xff\xff" + le32(70000))
put("carchive", "lines", b"\x02line one\r\nline two\nlast")
put("carchive", "values", b"\x03a\nbb\n" + b"\xff\xfe\xff" + le16(2) + b"x\x00y\x00" + struct.pack("<d", 1.5) +
    struct.pack("<q", -3))

put("codepage", "gbk", b"\x00\x00" + gbk("中文ab") + b"\x81")
put("codepage", "utf8", b"\x01\x01" + u8("中文€") + b"\xe4\xb8")
put("codepage", "utf16", b"\x03\xfa" + "汉z".encode("utf-16-le"))

# ---- pictures -----------------------------------------------------------------------------
def bmp(w, h, bpp, colors=b"", pixels=b""):
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, len(pixels), 0, 0, len(colors) // 4, 0)
    off = 14 + len(info) + len(colors)
    return b"BM" + le32(off + len(pixels)) + le32(0) + le32(off) + info + colors + pixels


put("picture", "bmp24", b"\x00" + bmp(2, 2, 24, b"", b"\x00\x00\xff\x00\xff\x00\x00\x00" + b"\xff\x00\x00\xff\xff\xff\x00\x00"))
put("picture", "bmp8", b"\x14" + bmp(3, 1, 8, b"\x00\x00\x00\x00\xff\xff\xff\x00", b"\x00\x01\x00\x00"))
put("picture", "bmp1", b"\x40" + bmp(8, 2, 1, b"\x00\x00\x00\x00\xff\xff\xff\x00", b"\xaa\x00\x00\x00\x55\x00\x00\x00"))
gif = (b"GIF89a" + le16(2) + le16(2) + b"\x80\x00\x00" + b"\x00\x00\x00\xff\xff\xff" +
       b"\x21\xf9\x04\x01\x00\x00\x00\x00" + b"\x2c" + le16(0) + le16(0) + le16(2) + le16(2) + b"\x00" +
       b"\x02\x02\x44\x01\x00" + b"\x3b")
put("picture", "gif", b"\x02" + gif)
put("picture", "gif-icon", b"\x57" + gif)


def png(w, h):
    def chunk(t, d):
        return le32(0)[:0] + struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + b"\xff\x00\x00\x80" * w for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


put("picture", "png", b"\x83" + png(2, 3))
# An 8x8 grey baseline JPEG head with the standard tables; its scan is cut short, so the
# decoder's error exit is what this seed reaches.
jpeg_hex = (
    "ffd8ffe000104a46494600010100000100010000ffdb004300080606070605080707070909080a0c140d0c0b0b0c1912130f141d1a1f1e1d1a1c1c"
    "20242e2720222c231c1c2837292c30313434341f27393d38323c2e333432ffc0000b080008000801011100ffc4001f000001050101010101010000"
    "0000000000000102030405060708090a0bffc400b5100002010303020403050504040000017d01020300041105122131410613516107227114328191"
    "a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a"
    "737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8"
    "d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda0008010100003f00fbfcffd9")
put("picture", "jpeg", b"\x01" + bytes.fromhex(jpeg_hex))

# ---- rich text, resource scripts, formulas -----------------------------------------------
put("rtf", "colours", b"\x05{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    b"\\cf1\\b bold\\b0 \\'d6\\'d0\\par\\tab x\\ul u\\ulnone{\\*\\unknown skip}\\\\ \\{ \\}}")
put("rtf", "selection", b"\x41{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}\\protect p\\protect0\\plain\\i i}")
put("rtf", "cut", b"\x80{\\rtf1{\\colortbl;\\red1;}\\cf9 \\'4")
put("rtf", "plain", b"\x00not rtf at all")

put("resource_script", "dialog", gbk(
    "#define IDD_MAIN 100\n#define IDC_OK 1\n#if FUZZ\nSTRINGTABLE\nBEGIN\n  1 \"一\"\n  2, \"two\\n\"\nEND\n#endif\n"
    "IDD_MAIN DIALOGEX 0, 0, 120, 60\nSTYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\nCAPTION \"标题\"\n"
    "FONT 9, \"宋体\"\nBEGIN\n  DEFPUSHBUTTON \"OK\", IDC_OK, 10, 40, 50, 14\n"
    "  CONTROL \"\", 1001, \"SysListView32\", LVS_REPORT | WS_BORDER, 5, 5, 100, 30\nEND\n"))
put("resource_script", "menu", gbk(
    "1 MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&Open\\tCtrl+O\", 100\n    MENUITEM SEPARATOR\n"
    "    MENUITEM \"E&xit\", 101, GRAYED\n  END\nEND\n2 ACCELERATORS\nBEGIN\n  \"O\", 100, VIRTKEY, CONTROL\nEND\n"
    "1 VERSIONINFO\nFILEVERSION 1,2,3,4\nBEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"080404b0\"\n"
    "    BEGIN\n      VALUE \"FileVersion\", \"1.2\"\n    END\n  END\nEND\n"
    "3 RCDATA\nBEGIN\n  1, 2L, \"x\"\nEND\n"))
put("resource_script", "bad", "#define A(x) x+\n#if A(1) > 0\n1 DIALOG 0,0,1,1\nBEGIN\n  CONTROL \"\n")

put("formula", "macd", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\nDEA:EMA(DIF,9);\nMACD:(DIF-DEA)*2,COLORSTICK;")
put("formula", "params", "M:=MA(C,N);\nUP:HHV(H,M+1);\nX:LIB.DIF;\nDRAWTEXT(CROSS(C,M),L,'up'),COLORRED;\n"
    "STICKLINE(C>O,O,C,0.8,0);{comment}\nZ:REF(C,BARSLAST(C>M)+1)/SUM(V,0);")
put("formula", "errors", "A:=MA(C,;\nB:\"unterminated\n{open comment")
put("formula", "gbk", gbk("涨幅:(C-REF(C,1))/REF(C,1)*100;"))

# ---- the quote session, proxies, data interface --------------------------------------------
def frame(payload):
    return b"2003" + le32(len(payload)) + payload


def compressed(payload):
    z = zlib.compress(payload)
    return le16(0x8001) + le16(0) + le32(len(z)) + le32(len(payload)) + z + b"\x00"


login_ok = bytearray(40)
login_ok[0:2] = le16(0x0102)
login_ok[10:12] = le16(0x100)
put("quote_frames", "login", b"\x00\x07" + frame(bytes(login_ok)) + frame(b"ABCDE") + b"22003" + le32(3) + b"abc")
refusal = bytearray(40)
refusal[0:2] = le16(0x0104)
refusal[20:26] = b"denied"
put("quote_frames", "refused", b"\x00\x00" + frame(bytes(refusal)) + frame(b"after"))
put("quote_frames", "ready", b"\x04\x03" + frame(le16(0x0905) + le16(0)) + frame(compressed(b"x" * 300)) +
    frame(b"") + b"2" + frame(b"news 2003 20032003"))
put("quote_frames", "limits", b"\x0c\x20" + frame(compressed(b"y" * 9000)) + b"2003" + le32(0x7fffffff))
put("quote_frames", "textlogin", b"\x02\x10" + frame(b"OK") + frame(b"then"))

# The requests made from a proxy's settings: server host, proxy host, user, password and
# payload, NUL apart; a host with a line break that must not become a header.
put("proxy_request", "plain", b"q.example\x00proxy.example\x00user\x00pw\x00abc")
put("proxy_request", "host-line-break", b"q.example\x00proxy.example\r\nX-Injected: 1\x00u\x00p\x00x")
put("proxy_request", "server-line-break", b"q.example\r\nX-Injected: 1\x00proxy\x00u\x00p\x00x")

# A page archive's element: cell width and bar count, then id, rectangle, invalid area,
# minimum size, style and shown flag; one 109 million pixels wide as a page once held.
def element(cell, days, rect, invalid=(0, 0, 0, 0), mins=(0, 0)):
    return (struct.pack("<f", cell) + le16(days) + le32(7) + b"".join(struct.pack("<i", v) for v in rect) +
            b"".join(struct.pack("<i", v) for v in invalid) + struct.pack("<ii", *mins) + le32(0) + b"\x01")


put("chart_page_element", "plain", element(6.0, 120, (0, 0, 800, 400)))
put("chart_page_element", "wide", element(0.01, 300, (-20, 0, 109000000, 500), (0, 0, 5, 5), (200000000, 3)))
put("chart_page_element", "thin-cells", element(0.0001, 0, (0, 0, 1900, 300)))

# A trend page: its element, no stock, then the ETF line kinds (count, 16-bit kinds).
trend_element = element(6.0, 0, (0, 0, 800, 600))[6:]
put("chart_trend_page", "two-kinds", trend_element + b"\x00" + le32(2) + le16(2) + le16(26))
put("chart_trend_page", "count-past-the-table", trend_element + b"\x00" + le32(0x10000) + le16(3))
put("chart_trend_page", "cut-kinds", trend_element + b"\x00" + le32(5) + le16(2))

# The client's unpacking of a compressed answer: byte 0 bit 0 set, without its length.
put("quote_unpack", "small", b"\x00" + compressed(b"z" * 500))
put("quote_unpack", "no-length", b"\x01" + compressed(b"w" * 64))
put("quote_unpack", "plain", b"\x00" + le16(0x0905) + b"rest")
# A claim of 2 GB over a few bytes, and a payload that really inflates past the cap.
put("quote_unpack", "claims-2g", b"\x00" + le16(0x8001) + le16(0) + le32(len(zlib.compress(b"q" * 99))) +
    le32(0x7fffffff) + zlib.compress(b"q" * 99))
put("quote_unpack", "past-the-cap", b"\x00" + compressed(bytes((64 << 20) + 1)))

put("proxy_reply", "socks4", b"\x00\x01" + b"\x00\x5a\x00\x00\x00\x00\x00\x00" + frame(bytes(login_ok)))
put("proxy_reply", "socks4-refused", b"\x01\x03" + b"\x00\x5b\x00\x00\x00\x00\x00\x00")
put("proxy_reply", "http", b"\x02\x04HTTP/1.1 200 Connection established\r\nX: y\r\n\r\n" + frame(b"z"))
put("proxy_reply", "http-refused", b"\x02\x40HTTP/1.0 407 Proxy Authentication Required\r\n\r\n")
put("proxy_reply", "socks5", b"\x03\x00" + b"\x05\x00" + b"\x05\x00\x00\x01\x7f\x00\x00\x01\x1f\x40" + frame(b"q"))
put("proxy_reply", "socks5-auth", b"\x07\x01" + b"\x05\x02" + b"\x01\x00" + b"\x05\x00\x00\x03\x04host\x00\x50")


def rt_record(type_, code, body):
    r = bytearray(32 + body)
    r[0:2] = le16(type_)
    r[2:2 + len(code)] = code
    for at in range(12, 32 + body - 3, 4):
        r[at:at + 4] = le32(at * 10)
    return bytes(r)


def rt_answer(type_, count, records, head=0):
    a = bytearray(20)
    a[0:2] = le16(type_)
    a[8:10] = le16(head)
    a[16:18] = le16(count)
    return bytes(a) + b"".join(records)


def market_block(type_, first, stocks):
    b = bytearray(32 + 80 + 4)
    b[0:4] = gbk("市场")
    b[20:22] = le16(type_ & 0xFFF0)
    b[22:24] = le16(1)
    b[24:28] = le32(20260105)
    b[28:32] = le32(first)
    b[32:35] = gbk("A股")[:3]
    b[52:54] = le16(type_)
    b[54:56] = le16(len(stocks))
    b[58:60] = le16(1000)
    b[112:114] = le16(len(stocks))
    for n, (code, name) in enumerate(stocks):
        r = bytearray(32)
        r[0:len(name)] = name
        r[16:18] = le16(type_)
        r[18:24] = code
        r[24:28] = le32(1000 + n)
        r[28:32] = le32(50 + n)
        b += r
    return bytes(b)


def init_answer(blocks, body):
    a = bytearray(20)
    a[0:2] = le16(0x0101)
    a[16:18] = le16(blocks)
    return bytes(a) + body


sh = market_block(0x1101, 77, [(b"600000", gbk("浦发银行")), (b"600036", gbk("招商银行"))])
fu = market_block(0x4101, 88, [(b"IF2503", gbk("沪深主力"))])
put("data_interface", "init", b"\x00" + init_answer(2, sh + fu))
put("data_interface", "init-compressed", b"\x25" + compressed(init_answer(1, sh)))
put("data_interface", "realtime", b"\x02" + rt_answer(0x0201, 2, [rt_record(0x4101, b"IF2503", 96),
                                                                  rt_record(0x1101, b"600000", 112)]))
put("data_interface", "push", b"\x03" + rt_answer(0x0A01, 1, [rt_record(0x8101, b"EURUSD", 24)], 0x4101))
lme = bytearray(430)
lme[0:2] = le16(0x0503)
lme[160:168] = b"lme1.dat"
lme[416:420] = le32(10)
lme[420:430] = b"0123456789"
put("data_interface", "lme", b"\x00" + bytes(lme))

# ---- trading frames and payloads ---------------------------------------------------------
def tframe(type_, payload):
    return b"\xff\xff" + le16(type_) + le32(len(payload) + 16) + b"\x00" * 8 + payload


put("trade_frames", "frames", b"\x00" + tframe(2, b"\x08\x01\x12\x02ok") + tframe(80, b"") + tframe(27, b"\x0a\x03abc"))
put("trade_frames", "oversized", b"\x03" + b"\xff\xff" + le16(5) + le32(2000000) + b"\x00" * 8 + b"x" * 64 + tframe(80, b""))
put("trade_frames", "broken", b"\x01" + tframe(80, b"") + b"\xfe\xff" + b"\x00" * 20)
for t, p in [(2, b"\x08\x01\x12\x02ok"), (27, b"\x0a\x03abc"), (68, b"\x0a\x06600000\x10\x64"), (0xffff, b"\x08")]:
    put("trade_payload", "type%d" % t, le16(t) + p)

def link_record(trade, quote, code, price, side, value, text):
    rec = le32(trade) + le32(quote) + code.ljust(6, b"\0")[:6] + struct.pack("<d", price) + \
        b"\0" * 4 + side + struct.pack("<i", value) + text.ljust(255, b"\0")[:255]
    return rec


put("link_record", "symbol", link_record(0x400001, 0x400002, b"600000", 10.5, b"B", 100, b""))
put("link_record", "long-code", link_record(1, 2, b"ABCDEF", 0.0, b"\0", 0, b"GHIJKLMNOP"))
put("link_record", "text-unterminated", link_record(1, 2, b"cu2612", -1.0, b"S", -5, b"x" * 255))
put("link_record", "short", link_record(1, 2, b"600000", 1.0, b"B", 1, b"")[:285])

# ---- Sysbench files ----------------------------------------------------------------------
def pwr(stocks):
    out = b"\x00" * 12
    for code, events in stocks:
        head = bytearray(16)
        head[2:2 + len(code)] = code
        out += bytes(head)
        for (t, bonus, rights, price, cash) in events:
            out += struct.pack("<iffff", t, bonus, rights, price, cash)
        out += struct.pack("<i", -1)
    return out + struct.pack("<i", -1)


put("exrights", "two", pwr([(b"600000", [(1371657600, 0.3, 0, 0, 0.2)]),
                            (b"000001", [(1325692800, 0, 0.1, 5.0, 0), (1393632000, 1, 0, 0, 0)])]))
put("exrights", "cut", pwr([(b"000002", [(1357000000, 1, 0, 0, 0)])])[:30])


def fin_record(code, fill):
    r = bytearray(166)
    r[4:4 + len(code)] = code
    r[10:166] = bytes([fill]) * 156
    return bytes(r)


put("finance_current", "records", b"\x00" * 8 + fin_record(b"600000", 1) + fin_record(b"000001", 2) + b"x" * 50)


def statement(code, date, stamp, first=1.5):
    return code.ljust(6, b"\x00") + struct.pack("<ii", date, stamp) + struct.pack("<f", first) + b"\x00" * (472 - 4)


put("finance_package", "package", struct.pack("<5i", 20040401, 0, 0, 2, 0) + statement(b"600000", 20130331, 7) +
    statement(b"600000", 20130331, 9, 2.0) + statement(b"000002", 20121231, 4) + b"x" * 100)
put("finance_package", "wrong-version", struct.pack("<5i", 20040401, 0, 0, 1, 0) + statement(b"600000", 20130331, 7))
put("history_finance", "records", statement(b"600000", 20130630, 8, 3.0) + statement(b"600000", 20130331, 9, 2.0))
put("history_finance", "partial", statement(b"600000", 20120331, 1)[:300])


def code_info(type_, code):
    return le16(type_) + code.ljust(6, b"\x00")


put("block", "members", b"\x01" + le32(888) + code_info(0x1101, b"600000") + code_info(0x1101, b"600036") + b"\x00\x00\x00")
put("block", "old-layout", b"\x01" + bytes([165, 0, 0, 0]) + code_info(0x1101, b"600036") + b"zzzz")
old = b"".join(code_info(0x1101, c) + b"zzzz" for c in [b"600000", b"600036", b"000001", b"", b"600519"])
for enc, name in [(gbk, "convert-gbk"), (u8, "convert-utf8")]:
    put("block", name, b"\x00" + enc("[行业]\n银行=0,2\n\"大\"盘=2,1\n单数=3\n越界=3,5\n[概念]\n../逃逸=0,1\n") + b"\x00" + old)


def hkstatic(marker, stocks):
    out = struct.pack("<4i", marker, 0, 4000, len(stocks))
    offset = 16 + 16 * len(stocks)
    for code, lot in stocks:
        out += code_info(0x2100, code) + le32(offset) + le32(200)
        offset += 200
    for code, lot in stocks:
        rec = bytearray(200)
        rec[124:128] = le32(lot)
        out += bytes(rec)
    return out


put("hkstatic", "two", hkstatic(12344321, [(b"00001", 500), (b"00005", 400)]))
put("hkstatic", "far-record", hkstatic(12344321, [(b"00001", 500)])[:24] + le32(1 << 30) + hkstatic(12344321, [(b"00001", 500)])[28:])


# A market file: version 1000, the 6272-byte description (name, type, check, date, kind
# count, 60 kinds of 80 bytes, 60 kind names, 60 menu ids), the record count, then records
# of 52 bytes (84 in the block market: the block name follows).
def stock_kind(name, code, total, begin, periods, last_pos, unit=100, decimals=2):
    out = name.ljust(20, b"\x00") + struct.pack("<6h", code, total, begin, unit, last_pos, 0)
    for i in range(11):
        o, c = periods[i] if i < len(periods) else (0, 0)
        out += struct.pack("<2h", o, c)
    return out + struct.pack("<2h", 0, decimals)


def market_file(market, date, kinds, records, block=False, kind_count=None, claimed=None):
    info = b"fuzz".ljust(20, b"\x00") + struct.pack("<hIIh", market, 0, date,
                                                    len(kinds) if kind_count is None else kind_count)
    info += b"".join(kinds).ljust(60 * 80, b"\x00")
    info += b"".join(k[:20] for k in kinds).ljust(60 * 20, b"\x00") + bytes(60 * 4)
    out = le32(1000) + info + le32(len(records) if claimed is None else claimed)
    for type_, code, name, pinyin, close in records:
        rec = bytes(4) + code_info(type_, code) + name.ljust(16, b"\x00") + pinyin.ljust(16, b"\x00")
        rec += le32(close) + le32(1000)
        out += rec + (name.ljust(32, b"\x00") if block else b"")
    return out


day = [(570, 690), (780, 900)]
sh_kinds = [stock_kind(gbk("指数"), 0x1100, 1, 0, day, 239), stock_kind(gbk("A股"), 0x1101, 3, 1, day, 239)]
sh_records = [(0x1100, b"000001", gbk("上证指数"), b"SZZS", 300000), (0x1101, b"600000", gbk("浦发银行"), b"PFYH", 1050),
              (0x1101, b"500001", gbk("基金金泰"), b"JJJT", 100), (0x1101, b"600036", gbk("招商银行"), b"ZSYH", 3512)]
put("market_file", "shanghai", b"\x00" + market_file(0x1100, 20240105, sh_kinds, sh_records))
put("market_file", "shanghai-pinyin", b"\x01" + market_file(0x1100, 20240105, sh_kinds, sh_records))
put("market_file", "startup", b"\x08" + market_file(0x1100, 20240105, sh_kinds, sh_records))
put("market_file", "block", b"\x05" + market_file(0x1400, 20240105, [stock_kind(gbk("板块"), 0x1401, 2, 0, day, 239)],
    [(0x1401, b"BK0001", gbk("银行"), b"YH", 0), (0x1401, b"BK0002", b"a long block name", b"ALBN", 0)], block=True))
# Night sessions across midnight, a futures market.
put("market_file", "night", b"\x06" + market_file(0x4100, 20240105,
    [stock_kind(b"night", 0x4101, 1, 0, [(1260, 1440), (1440, 1590), (540, 615), (630, 690), (810, 900)], 554)],
    [(0x4101, b"cu2405", b"cu", b"CU", 68000)]))
# Kinds that point past the list, a kind count beyond the 60 there are, odd periods, and a
# file that claims more records than it has.
odd = [stock_kind(b"far", 0x1101, 30000, 32000, [(900, 600), (-1, -1), (1500, 1440)], 32767),
       stock_kind(b"", 0x1102, -5, -7, [(0, 1440)], -2)]
put("market_file", "odd-kinds", b"\x00" + market_file(0x1100, 99991399, odd, sh_records[:2], kind_count=70))
put("market_file", "claims-more", b"\x00" + market_file(0x1100, 20240105, sh_kinds, sh_records[:2], claimed=5))

for enc, name in [(gbk, "gbk"), (u8, "utf8")]:
    put("broker", name, b"[BROKER]\nNUM=5\n[DETAIL]\n" + enc(
        "NC0=中银证券\nNE0=BOC\nCS0=1001\nCE0=1003\nCO0=2001,2002\nTEL0=28888888\n"
        "NC1=中银证券\nNE1=BOC2\nCS1=3001\nCE1=3001\nNC2=无席位\nNE2=NOSEAT\n"
        "NC3=过多\nCS3=1\nCE3=1000000000\nNC4=倒序\nCS4=5\nCE4=4\nCO4=77\n"))
put("broker", "no-count", "[DETAIL]\nNC0=x\n")

put("colproperty", "overrides", b"[Fuzz]\r\n1=" + gbk("现价") + b";1;2;3;4;5;9\r\n10001=x;1;2;3;4;5\r\n10002=;;;;;;\r\n"
    b"65535=a;-1;99999999999;3;4;5;6;7\r\n")

image = bytearray(160)
image[64:64 + 38] = b"{12345678-9ABC-DEF0-1122-334455667788}"
image[112:117] = b"V7.20"
image[144:148] = le32(31)
put("version_file", "image", bytes(image))
put("version_file", "short", bytes(image[:100]))


# Communication.ini: each entry is a section and key of its name whose value is the record
# in the signed letter form ('A' + v % 16, 'A' + v / 16 of each byte as a signed value,
# division truncating towards zero as in C).
def letters(data):
    out = bytearray()
    for b in data:
        v = b - 256 if b > 127 else b
        q = int(v / 16)
        r = v - 16 * q
        out += bytes([65 + r, 65 + q])
    return bytes(out)


def connect_param(name, addr, port, user=b"u"):
    p = bytearray(830)
    p[0:len(name)] = name
    p[192 + 1:192 + 1 + len(user)] = user
    p[338:340] = le16(port)
    p[358:358 + len(addr)] = addr
    return bytes(p)


def commonality(cur):
    c = bytearray(1606)
    c[0:len(cur)] = cur
    c[1210:1214] = le32(1)
    return bytes(c)


for enc, name in [(gbk, "servers-gbk"), (u8, "servers-utf8")]:
    text = b""
    for entry in ["行情-甲", "期货-丙", "行情-乙"]:
        e = enc(entry)
        text += b"[" + e + b"]\r\n" + e + b"=" + letters(connect_param(e, b"10.0.0.1", 8001)) + b"\r\n"
    proxy = bytearray(264)
    proxy[128:139] = b"proxy.local"
    proxy[256:260] = le32(1080)
    p = enc("代理-一")
    text += b"[" + p + b"]\r\n" + p + b"=" + letters(bytes(proxy)) + b"\r\n"
    c = enc("站点公共信息")
    text += b"[" + c + b"]\r\n" + c + b"=" + letters(commonality(enc("行情-乙"))) + b"\r\n"
    text += b"[Fuzz]\r\nbin=ABCDEFGH\r\n"
    put("communication_ini", name, text)
put("communication_ini", "short-record", b"[x]\r\nx=AB\r\n[y]\r\ny=ZZZZ\r\n")

# The login answer alone: byte 0 is the mode (text login, outside client, small inflation limit).
put("quote_login", "accepted", b"\x00" + bytes(login_ok))
put("quote_login", "refused", b"\x00" + bytes(refusal))
other = bytearray(40)
other[16:18] = le16(1)
other[20:24] = le32(5)
other[24:30] = b"reason"
put("quote_login", "refused-text", b"\x02" + bytes(other))
put("quote_login", "compressed", b"\x00" + compressed(bytes(login_ok)))
put("quote_login", "compressed-too-big", b"\x04" + compressed(b"\x00" * 5000))
put("quote_login", "text-login", b"\x01OK")

# A figure's drawn-line file: header 0, 1, 0, 0, the count, then per line its tool id and
# record (the element's 49 bytes, the tool base's 104, the tool data of the id).
DAWLINE_DATA = {30075: 96, 30076: 96, 30077: 0, 30078: 0, 30079: 100, 30080: 96, 30081: 96, 30082: 96,
                30083: 32, 30084: 112, 30085: 112, 30086: 96, 30087: 96, 30088: 0, 30089: 0, 30090: 104,
                30091: 260, 30092: 0, 30093: 0}


def dawline_record(tool, i):
    r = le32(0) + b"".join(le32(v) for v in (10 * i, 20, 10 * i + 100, 120)) + le32(0) * 4 + le32(0) * 2
    r += le32(7) + b"\x01" + le32(0) + le32(1) + le32(0) + le32(255) + le32(-1) * 2
    r += b"".join(struct.pack("<d", v) for v in (i, 980.0, i + 10, 880.0)) + le32(4)
    r += gbk("线段").ljust(32, b"\x00") + le32(tool) + le32(1000) + le32(0)
    if tool == 30091:
        return le32(tool) + r + le32(0) + gbk("注释").ljust(256, b"\x00")
    levels = b"".join(struct.pack("<d", 0.125 * (k + 1)) for k in range(12))
    data = (levels + b"\x00" * 16)[:DAWLINE_DATA[tool]]
    return le32(tool) + r + data


def dawline(records, count=None):
    n = len(records) if count is None else count
    return le32(0) + le32(1) + le32(0) + le32(0) + le32(n) + b"".join(records)


every = [dawline_record(t, i) for i, t in enumerate(sorted(DAWLINE_DATA))]
put("chart_dawline", "every-tool", dawline(every))
put("chart_dawline", "empty", dawline([]))
put("chart_dawline", "unknown-tool", dawline(every[:2] + [le32(30074) + b"\x5a" * 64], count=5))
put("chart_dawline", "torn", dawline(every)[:-40])
put("chart_dawline", "negative-count", dawline([], count=-3))

# ---- the table windows' report-tab files: byte 0 bit 0 markets known; shipped, NUL, user's
SHIPPED_TABS = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "quote", "program",
                                 "Setting", "ReportTab.ini"), "rb").read()
put("report_tabs", "shipped", b"\x00" + SHIPPED_TABS)
put("report_tabs", "user-over-shipped", b"\x01" + SHIPPED_TABS + b"\x00" +
    gbk("[1000]\r\n市场名1=82;8100;1101;股票\r\n全部=82;8100;1101\r\n[2000]\r\n"))
put("report_tabs", "children", b"\x01" + gbk("[1000]\r\n分组=82;8100;1101;股票;100;子页\r\n分组=82;8100;1201\r\n"
                                             "[子页]\r\n甲=82;8100;1101\r\n乙=82;300;;;40\r\n坏=82\r\n[子页]\r\n丙=1;2;3\r\n"))
put("report_tabs", "odd-fields", b"\x00" + gbk("[1000]\r\na=;;\r\nb=82;8100;1101,1201,zz,;x;;\r\n\"c\"='82;1;2'\r\n"
                                              "; d=1;2;3\r\n[1000\r\ne=1;2;3\r\n"))

# ---- the code-table packet as the client stores it
put("code_table", "two-markets", init_answer(2, sh + fu))
put("code_table", "again-one", init_answer(1, market_block(0x1101, 78, [(b"600000", gbk("浦发银行"))])))
undated = bytearray(sh)
undated[24:28] = le32(0)
put("code_table", "undated-middle", init_answer(3, sh + bytes(undated) + fu))
put("code_table", "claims-more", init_answer(5, sh))
put("code_table", "cut-records", init_answer(1, sh[:-20]))

# ---- the status monitor's packet descriptions: byte 0 bit 0 client alive, bit 1 sending
def packet(type_, index, n):
    p = bytearray(n)
    if n >= 2:
        p[0:2] = le16(type_)
    if n >= 3:
        p[2] = index & 0xFF
    return bytes(p)


def composite_request(index, subs, count=None):
    p = bytearray(packet(0x8FFE, index, 16))
    p += le16(len(subs) if count is None else count)
    for s in subs:
        p += le16(len(s))
    return bytes(p) + b"".join(subs)


def test_packet(inner, head=16):
    p = bytearray(packet(0x0904, 0, head))
    p[4:8] = le32(len(inner))
    p[8:12] = le32(900)
    return bytes(p) + inner


put("packet_description", "composite", b"\x03" + composite_request(1, [packet(0x0301, 0, 20), packet(0x0602, 4, 16)]))
put("packet_description", "composite-cut", b"\x03" + composite_request(2, [packet(0x0301, 0, 4)], 1000))
put("packet_description", "compressed", b"\x01" + compressed(packet(0x0301, 7, 200)))
put("packet_description", "test-received", b"\x01" + test_packet(composite_request(0, [packet(0x0A01, 0, 16)]), 32))
put("packet_description", "test-sent", b"\x03" + test_packet(packet(0x0301, 0, 20)))
put("packet_description", "config", b"\x02" + packet(0x0505, 3, 228) + b"sys.ini\x00\x00\x00\x00")

# ---- the shortcut key map's ShortKeys.ini
put("short_keys", "set", b"[Config]\r\nCurrentSet=Mine\r\n[Mine]\r\n1=ctrl+shift+alt:F1\r\n2=Ctrl+Shift+Alt:NUM0\r\n"
    b"3=ctrl:a\r\n4=shift:A\r\n5=alt:7\r\nFixed=1\r\n")
put("short_keys", "unknown", b"[Config]\r\nCurrentSet=S\r\n[S]\r\n1=ctrl:F13\r\n99=alt:B\r\nx=ctrl:C\r\n2=NUM10\r\n3=\r\n")
put("short_keys", "no-set", b"[Config]\r\nCurrentSet=\r\n[S]\r\n1=ctrl:A\r\n")
put("short_keys", "gbk", b"[Config]\r\nCurrentSet=" + gbk("我的") + b"\r\n[" + gbk("我的") + b"]\r\n4=" + gbk("中") + b":F5\r\n")

# ---- windowstyle.ini: section and key words are Chinese, so a seed in each encoding
for enc, tag in ((gbk, "gbk"), (u8, "utf8")):
    put("window_style", "style-" + tag, b"[" + enc("页面风格") + b"]\r\n" + enc("当前风格") + b"=Trader\r\n" +
        enc("配色模板") + b"=dark\r\n[Trader]\r\n" + enc("快键模板") + b"=keys\r\n" + enc("默认页面") + b"=" +
        enc("动态显示牌") + b"\r\n" + enc("指数条") + b"=4097\r\n" + enc("默认股票") + b"=BBLEAAGDGDGDGDGDGD\r\n")
    put("window_style", "odd-" + tag, b"[" + enc("页面风格") + b"]\r\n" + enc("当前风格") + b"=S\r\n[S]\r\n" +
        enc("默认页面") + b"=\r\n" + enc("默认股票") + b"=-1-2-3\r\n" + enc("指数条") + b"=99999999\r\n")

# ---- the scheme templates: byte 0 picks colours, fonts, external programs, column groups
put("scheme_templates", "colours", b"\x00[dark]\r\n1=0;0;0\r\n2=255;255;255;x\r\n[light]\r\n1=;;\r\n")
put("scheme_templates", "fonts", b"\x01[" + gbk("宋体") + b"]\r\nf1=" + gbk("宋体") + b";12;400\r\n")
put("scheme_templates", "columns", b"\x03[g1]\r\na=10001;10002;10003\r\nb=" + b"9;" * 600 + b"\r\n[g1]\r\nc=1\r\n[g2\r\n")
put("scheme_templates", "programs", b"\x02[tools]\r\ncalc=calc.exe;;\r\n")

# ---- menu templates, plain and extended, as the resource compiler writes them
def u16z(s):
    return s.encode("utf-16-le") + b"\x00\x00"


MF_POPUP, MF_END, MF_GRAYED = 0x10, 0x80, 0x01
plain = le16(0) + le16(0) + le16(MF_POPUP) + u16z("&File") + le16(0) + le16(100) + u16z("&Open\tCtrl+O") + \
    le16(0) + le16(0) + u16z("") + le16(MF_END | MF_GRAYED) + le16(101) + u16z("E&xit") + \
    le16(MF_POPUP | MF_END) + u16z("&Help") + le16(MF_END) + le16(200) + u16z("关于")
put("menu_template", "plain", plain)


def ex_item(type_, state, id_, res, text, help_id=None):
    b = le32(type_) + le32(state) + le32(id_) + le16(res) + u16z(text)
    b += b"\x00" * ((4 - len(b) % 4) % 4)
    if help_id is not None:
        b += le32(help_id)
    return b


ex = le16(1) + le16(4) + le32(0) + ex_item(0, 0, 0, 0x01, "&View", 7) + ex_item(0, 0, 300, 0, "Bars") + \
    ex_item(0x800, 0, 0, 0, "") + ex_item(0, 3, 301, 0x80, "Tips") + ex_item(0, 0, 400, 0x80, "Go")
put("menu_template", "extended", ex)
put("menu_template", "cut", plain[:-7])
put("menu_template", "deep", le16(0) + le16(0) + (le16(MF_POPUP) + u16z("x")) * 20 + le16(MF_END) + le16(1) + u16z("y"))

# ---- the launcher's manifest: keys that would name files outside the packets folder
put("launcher_manifest", "escaping-keys", b"2017.01.01\n[updatelogs]\r\n9999/../../../x=0\r\n9999.12.31\\..\\y=0\r\n"
    b"2018.01.01=0\r\nC:\\z.exe=1\r\n")

# ---- the server test's section-order rewrite: names to move, NUL, the profile
put("profile_rewrite", "move-two", b"Site B\nsite a\nnone\x00[Site A]\r\nip=1.1.1.1\r\npw=sealed\r\n[Site B]\r\nip=2.2.2.2\r\n"
    b"[Other]\r\nk=v\r\n")
put("profile_rewrite", "odd-lines", b"X\nX\x00; head\r\nloose=1\r\n[x]\r\n[X]\r\na\r\n[ X ]\r\n\r\n[y\r\nlast")
put("profile_rewrite", "gbk", b"" + gbk("行情") + b"1\x00[" + gbk("行情") + b"1]\r\n" + gbk("站点") + b"=1\r\n[b]\r\n")

# ---- whole answers through the client's dispatch
def composite_answer(members, count=None):
    a = bytearray(16)
    a[0:2] = le16(0x8FFE)
    a += le16(len(members) if count is None else count)
    for m in members:
        a += le16(len(m))
    return bytes(a) + b"".join(members)


inner = composite_answer([rt_answer(0x0201, 0, []), packet(0x0103, 0, 24)])
put("answer_dispatch", "composite", composite_answer([rt_answer(0x0201, 1, [rt_record(0x1101, b"600000", 112)]),
                                                     inner, packet(0x0102, 0, 40)]))
put("answer_dispatch", "compressed-composite", compressed(composite_answer([packet(0x0301, 1, 60)])))
put("answer_dispatch", "member-past-end", composite_answer([packet(0x0301, 1, 60)])[:-10])
put("answer_dispatch", "table-past-end", composite_answer([packet(0x0301, 1, 6)], count=200))
put("answer_dispatch", "reconnect", packet(0x0909, 0, 16) + le16(0x0102))

# ---- the indicators' period parameters: the period's name, NUL, the chart profile
for enc, tag in ((gbk, "gbk"), (u8, "utf8")):
    put("indicator_periods", "day-" + tag, enc("日线") + b"\x00[MIKE]\r\n" + enc("日线") + b"=13;\r\n" + enc("周线") +
        b"=9;4;\r\n")
    put("indicator_periods", "odd-" + tag, enc("周线") + b"\x00[MIKE]\r\n" + enc("周线") + b"=;;-5;99999999999;x;" +
        b"7;" * 300 + b"\r\n")
# ---- the store's newest real-time records: a 0x0201 answer or 0x0A01 push as sent
put("now_data", "answer", rt_answer(0x0201, 2, [rt_record(0x1101, b"600000", 112), rt_record(0x1100, b"000001", 80)]))
put("now_data", "count-past-bytes", rt_answer(0x0201, 9, [rt_record(0x1101, b"600036", 112)]))
push = bytearray(rt_answer(0x0A01, 0, [rt_record(0x1101, b"600519", 112)]))
push[16:20] = le32(1)
put("now_data", "push", bytes(push))
put("now_data", "torn", rt_answer(0x0201, 1, [rt_record(0x1101, b"600000", 112)[:50]]))


# ---- a sound file played by name: PCM WAV files
def wave(channels, rate, bits, samples, fmt_tag=1):
    fmt = le16(fmt_tag) + le16(channels) + le32(rate) + le32(rate * channels * bits // 8) + \
        le16(channels * bits // 8) + le16(bits)
    body = b"WAVE" + b"fmt " + le32(len(fmt)) + fmt + b"data" + le32(len(samples)) + samples
    return b"RIFF" + le32(len(body)) + body


put("wave_file", "pcm16", wave(1, 8000, 16, b"\x00\x01" * 40))
put("wave_file", "pcm8-odd-chunk", wave(2, 11025, 8, b"\x80" * 7))
put("wave_file", "not-pcm", wave(1, 8000, 16, b"\x00" * 8, fmt_tag=3))
put("wave_file", "data-past-end", wave(1, 8000, 16, b"\x00" * 8)[:-4])

# ---- the page table of the pages folder: key words are Chinese, so a seed in each encoding
for enc, tag in ((gbk, "gbk"), (u8, "utf8")):
    put("page_table", "pages-" + tag, enc(
        "[图表页]\r\n快键=TBY\r\n描述=图表\r\n页面ID=26043\r\n菜单ID=7\r\n所属组别=1\r\n"
        "打开类型=4096, 8448,x\r\n打开代码=600000\r\n不可覆盖=1\r\n适用风格=128\r\n最小宽度=800\r\n"
        "[报表页]\r\n页面ID=26201\r\n所属组别=1\r\n[无编号]\r\n快键=X\r\n[..\\外面]\r\n页面ID=26201\r\n"))
    put("page_table", "odd-" + tag, enc("[港股页]\r\n页面ID=26201\r\n所属组别=1\r\n打开类型=8192\r\n"
                                        "[任意]\r\n页面ID=-1\r\n所属组别=99999999999\r\n打开代码=,,,\r\n[]\r\n"))


# ---- the price alarm's file, and the same bytes as a pushed answer
def alarm_file(stocks, popup=1, count=None):
    head = b"".join(struct.pack("<d", v) for v in (5, 5, 5, 0.1, 50, 0.1, 50, 500))
    n = len(stocks) if count is None else count
    body = b"".join(bytes([len(c)]) + c + le16(t) + struct.pack("<ddiii", 10.5, 9.5, 10000, 10000, -1)
                    for c, t in stocks)
    return head + le32(n) + le32(0x7FB) + le32(0) + body + le32(popup)


put("hq_alarm", "file", b"\x04" + alarm_file([(b"600000", 0x1101), (b"000001", 0x1100)]))
put("hq_alarm", "empty-file", b"\x00" + alarm_file([]))
put("hq_alarm", "count-past-bytes", b"\x00" + alarm_file([(b"600000", 0x1101)], count=1000000))
put("hq_alarm", "answer", b"\x09" + rt_answer(0x0A03, 3, [rt_record(0x1101, b"600000", 112),
                                                     rt_record(0x1100, b"600000", 80),
                                                     rt_record(0x8100, b"600000", 24)]))
put("hq_alarm", "size-zero", b"\x00" + rt_answer(0x0201, 5, [rt_record(0x3100, b"600000", 0)]))

def unite_columns(columns, count=None):
    out = le32(len(columns) if count is None else count)
    for id_, title in columns:
        t = gbk(title)
        if len(t) < 255:
            head = bytes([len(t)])
        elif len(t) < 0xFFFE:
            head = b"\xff" + le16(len(t))
        else:
            head = b"\xff\xff\xff" + le32(len(t))
        out += le16(id_) + head + t
    return out


put("unite_columns", "defaults", unite_columns([(11224, "A股名称"), (11225, "A股价"), (11267, "总股本")]))
put("unite_columns", "long-title", unite_columns([(11300, "x" * 300)]))
put("unite_columns", "count-past-bytes", unite_columns([(11223, "A股代码")], count=1000000))


def order_bar_answer(type_, count, element, have, wide=True):
    a = bytearray(20)
    a[0:2] = le16(type_)
    a[16:20] = le32(count) if wide else le16(count) + b"\0\0"
    return bytes(a) + bytes((i * 7) & 0xFF for i in range(element * have))


put("order_bar_answers", "push", b"\x00" + order_bar_answer(0x0A01, 2, 144, 2))
put("order_bar_answers", "own-quote", b"\x01" + order_bar_answer(0x0201, 1, 144, 1, wide=False))
put("order_bar_answers", "own-list", b"\x01" + order_bar_answer(0x0207, 3, 16, 3))
put("order_bar_answers", "tradable-push", b"\x00" + order_bar_answer(0x0A0A, 1, 88, 1))
put("order_bar_answers", "count-past-bytes", b"\x00" + order_bar_answer(0x0A01, 3, 144, 2))


def bar_answer(closes, count=None, today=20260105, last=1100, fraction=255):
    n = len(closes) if count is None else count
    out = le16(0x0414) + b"\x07\x00" + le32(0x1234) + le16(0x1101) + b"600036" + le32(n) + le32(n)
    for date, close in closes:
        out += le32(date) + le32(1000) * 3 + le32(close) + b"\x00" * 20
    return bytes([fraction]) + le32(today) + le32(last) + out


put("unite_bar_answer", "closes", bar_answer([(20251229 + k, 1000 + 10 * k) for k in range(7)]))
put("unite_bar_answer", "count-past-bytes", bar_answer([(20251229, 1000)], count=1000000))
put("unite_bar_answer", "cut", bar_answer([(20251229 + k, 1000) for k in range(3)], fraction=150))


def commentary(kind, count, items):
    out = le16(0x0A08) + b"\x00" * 14 + le16(kind) + le16(count & 0xFFFF)
    for date, time, title, more, text, declared in items:
        n = len(text) if declared is None else declared
        out += le32(date) + le32(time) + title.ljust(64, b"\x00")[:64] + le16(more) + le16(n)
        out += text if text else b"\x00"
    return out


_c_more = (20240603, 93500, gbk("盘中点评"), 1, gbk("全文"), None)
_c_text = (20240603, 100000, gbk("资金流向"), 0, gbk("量能平稳"), None)
_c_empty = (20240603, 100500, gbk("空"), 0, b"", None)
put("commentary_packet", "more-and-text", commentary(1, 2, [_c_more, _c_text]))
put("commentary_packet", "empty-text", commentary(3, 1, [_c_empty]))
put("commentary_packet", "count-past-items", commentary(1, 9, [_c_more]))
put("commentary_packet", "length-past-bytes", commentary(1, 2, [_c_text, (1, 2, b"t", 0, b"abc", 60000)]))
put("commentary_packet", "negative-count", commentary(1, -1, [_c_text]))


def ticker_quotes(n, have, market=0x1101, body=112):
    out = le16(0x0A03) + b"\x00\x00" + le32(0) + b"\x00" * 8 + le32(n)
    for k in range(have):
        rec = le16(market) + b"60000" + bytes([0x30 + k]) + b"\x00" * 24
        rec += le32(1000) * 3 + le32(1050) + le32(5000) + b"\x00" * (body - 20)
        out += rec
    return out


def bulletin_answer(titles, length=None):
    body = b""
    for k, t in enumerate(titles):
        rec = b"\x00" * 3 + le32(20260105) + le32(93000 + k) + gbk(t).ljust(64, b"\x00")[:64]
        body += rec.ljust(256, b"\x00")
    head = le16(0x0502) + b"\x00\x00" + le32(0x502) + b"\x00" * 24
    head += gbk("%s分时资讯路径;模拟资讯;").ljust(128, b"\x00") + b"\x00" * 256
    return head + le32(len(body) if length is None else length) + body


put("ticker_answers", "quotes", b"\x00" + ticker_quotes(2, 2))
put("ticker_answers", "quotes-count-past-bytes", b"\x00" + ticker_quotes(1000, 1))
put("ticker_answers", "file-name", b"\x01" + b"\x00" * 224 + b"dynnews.ini\x00" + b"\x00" * 8)
put("ticker_answers", "file-name-unended", b"\x01" + b"x" * 240)
put("ticker_answers", "bulletins", b"\x02" + bulletin_answer(["公告一", "", "公告三"]))
put("ticker_answers", "bulletins-length-past-bytes", b"\x02" + bulletin_answer(["公告一"], length=100000))
put("ticker_answers", "news", b"\x03" + gbk("[1]\r\ntitle=新闻\r\ncontent=内容\r\nurl=http://x/1\r\n[2]\r\ntitle=只有一个\r\n"))
