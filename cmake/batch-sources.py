#!/usr/bin/env python3
"""Groups a library's sources into batches (cmake/KrPrecompiled.cmake, kr_batch_library).

   batch-sources.py [--tests] <size> <list file>

The list file names one source a line, "thread_local<tab>" before a source with
thread-local variables, and on a line "resource_headers<tab>" the tree's resource
headers, separated by semicolons; the answer is one line a batch, its sources
separated by tabs, in the order the batch reads them. The sources of a batch are read one
after the other in one unit, so whatever one declares at file scope (the helpers of its
anonymous namespace, its constants and static functions) is seen by those after it. Two
sources share a batch only where neither mentions a name the other declares there: a
second definition would fail, but a second overload would be taken silently. A source
with a using-directive at file scope comes after all others of its batch, and shares it
only with sources of the same directives, so that a directive reaches no source that
lacks it. A batch takes one source with thread-local variables at most: GCC makes all of
a unit's together, so two sources' would be made and destroyed in another order.

Neither kind of batch lets two sources meet whose resource headers give one macro two
values (two modules number their dialogs' controls each on their own): the first
header's value would reach the other's source through its include guard. With --tests the sources are test sources,
each read in a namespace of its own after all the batch's headers: only the size and the
macros part them, and the batches fill in the order of the list.
"""
import os
import re
import sys

WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
KEYWORDS = set("""void int char bool short long unsigned signed float double auto const
constexpr static inline return if for while switch sizeof typedef struct class enum union
namespace using template typename extern operator""".split())


def strip(text):
    """The text without comments, string and character literals."""
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                  " ", text, flags=re.S)


def declared(lines):
    """The names a source declares at namespace scope that another source of a batch
    could meet: what lives in an anonymous namespace, static and constant variables,
    static functions, types, aliases and using-declarations (not the functions and
    variables the library shares, which are one entity in every source). The house style
    starts those lines in the first column, and the enumerators of an enum there two
    spaces in."""
    names = set()
    scopes = []  # one of "anon", "ns", "enum", "block" per open brace
    for line in lines:
        at_scope = all(k in ("anon", "ns") for k in scopes)
        hidden = "anon" in scopes
        in_enum = scopes and scopes[-1] == "enum" and all(k in ("anon", "ns") for k in scopes[:-1])
        name = None
        if in_enum:
            m = re.match(r"\s*([A-Za-z_][A-Za-z0-9_]*)\s*(=|,|$)", line)
            if m:
                names.add(m.group(1))
        elif at_scope:
            name = top_level_names(line, hidden)
            names |= name
        # Then the braces the line opens and closes.
        first = True
        for ch in re.findall(r"[{}]", line):
            if ch == "}":
                if scopes:
                    scopes.pop()
                continue
            kind = "block"
            if first and at_scope:
                if re.match(r"\s*(inline\s+)?namespace\s*\{", line):
                    kind = "anon"
                elif re.match(r"\s*(inline\s+)?namespace\s+[A-Za-z_][A-Za-z0-9_:]*\s*\{", line):
                    kind = "ns"
                elif re.match(r"\s*(typedef\s+)?enum\b", line):
                    kind = "enum"
                elif re.match(r'\s*extern\s+"C"', line):
                    kind = "ns"
            first = False
            scopes.append(kind)
    return names - KEYWORDS


def top_level_names(line, hidden):
    if not re.match(r"[A-Za-z_]", line) or re.match(
            r"(namespace|extern|public|private|protected|case|default|friend)\b", line):
        return set()
    m = re.match(r"using [A-Za-z0-9_:]*::([A-Za-z_][A-Za-z0-9_]*) *;", line)
    if m:
        return {m.group(1)}
    line = re.sub(r"^template *<[^>]*> *", "", line)
    m = re.match(r"using ([A-Za-z_][A-Za-z0-9_]*) *=", line) or re.match(
        r"(?:typedef\b.*\b|(?:struct|class|union|enum class|enum struct|enum) +)([A-Za-z_][A-Za-z0-9_]*) *(?:[:{;]|$)",
        line)
    if m:
        return {m.group(1)}
    m = re.match(r"([^(=;{\[]*)([(=;{\[])", line)
    if not m:
        return set()
    head, delimiter = m.group(1), m.group(2)
    # A member's definition (qualified) and a macro's use (one capital word) declare
    # nothing of the file's own.
    if (re.search(r"::\s*~?[A-Za-z_][A-Za-z0-9_]*\s*$", head)
            or re.fullmatch(r"[A-Z0-9_]+\s*", head) or "operator" in head):
        return set()
    internal = hidden or re.match(r"static\b", line) or (
        delimiter != "(" and re.match(r"(const|constexpr)\b", line))
    if not internal:
        return set()
    names = set(re.findall(r", *([A-Za-z_][A-Za-z0-9_]*) *=", line))
    m = re.search(r"([A-Za-z_][A-Za-z0-9_]*)\s*$", head)
    if m:
        names.add(m.group(1))
    return names


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+\.h)"', re.M)
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+(.*?)\s*$', re.M)


class Macros:
    """The macros each source's resource headers define (the numbers of its dialogs and
    strings, which two modules number each on their own): the headers the list file
    names on its "resource_headers" line, matched by the end of their path."""

    def __init__(self, headers):
        self.headers = {}
        for h in headers:
            self.headers.setdefault(os.path.basename(h), []).append(h)
        self.cache = {}

    def find(self, folder, name):
        here = os.path.normpath(os.path.join(folder, name))
        if here in self.headers.get(os.path.basename(name), []):
            return [here]
        tail = "/" + name.lstrip("./")
        return [h for h in self.headers.get(os.path.basename(name), []) if h.endswith(tail)]

    def of(self, path, text):
        macros = {}
        for name in INCLUDE.findall(text):
            for h in self.find(os.path.dirname(path), name):
                if h not in self.cache:
                    with open(h, encoding="utf-8", errors="replace") as f:
                        self.cache[h] = dict(DEFINE.findall(strip(f.read())))
                for k, v in self.cache[h].items():
                    macros.setdefault(k, set()).add(v)
        return macros


def clash(a, b):
    """Whether two sets of macros give one name different values."""
    if len(a) > len(b):
        a, b = b, a
    return any(k in b and (len(v | b[k]) > 1) for k, v in a.items())


def main():
    args = sys.argv[1:]
    tests = args[0] == "--tests"
    if tests:
        args = args[1:]
    size = int(args[0])
    tls = set()
    files = []
    headers = []
    with open(args[1]) as f:
        for line in f:
            mark, _, path = line.strip().rpartition("\t")
            if mark == "resource_headers":
                headers = path.split(";")
            elif path:
                files.append(path)
                if mark == "thread_local":
                    tls.add(path)
    if not tests:
        files.sort()
    macros = Macros(headers)
    info = {}
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        text = strip(raw)
        lines = text.split("\n")
        directive = frozenset(m.group(1) for m in
                              (re.match(r"using namespace ([A-Za-z0-9_:]+) *;", line) for line in lines) if m)
        info[path] = (declared(lines), set(WORD.findall(text)), directive, macros.of(path, raw))
    if tests:
        batches = []  # [sources, macros]
        for path in files:
            own = info[path][3]
            for b in batches:
                if len(b[0]) < size and not clash(own, b[1]):
                    break
            else:
                b = [[], {}]
                batches.append(b)
            b[0].append(path)
            for k, v in own.items():
                b[1].setdefault(k, set()).update(v)
        for b in batches:
            print("\t".join(b[0]))
        return
    batches = []  # [sources, declared names, mentioned names, directives, thread-locals, macros]
    # The sources with directives after all others.
    for path in [p for p in files if not info[p][2]] + [p for p in files if info[p][2]]:
        names, words, directive, own = info[path]
        for b in batches:
            if len(b[0]) >= size or (b[3] and b[3] != directive):
                continue
            if names & b[2] or b[1] & words or (path in tls and b[4]) or clash(own, b[5]):
                continue
            break
        else:
            b = [[], set(), set(), frozenset(), False, {}]
            batches.append(b)
        b[0].append(path)
        b[1] |= names
        b[2] |= words
        b[3] = directive
        b[4] = b[4] or path in tls
        for k, v in own.items():
            b[5].setdefault(k, set()).update(v)
    for b in batches:
        print("\t".join(b[0]))


if __name__ == "__main__":
    main()
