#!/usr/bin/env bash
# quote-sim-site's settings file: the quote sites and the simulator's web site as the
# information site, "本地模拟资讯" at 127.0.0.1:17710, the current one of "资讯站点".
set -u -o pipefail
site="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$site" --write "$dir/Communication.ini" || { echo "quote-sim-site --write failed" >&2; exit 1; }
text="$(iconv -f GB18030 -t UTF-8 "$dir/Communication.ini" | tr -d "\r")" || { echo "not GBK text" >&2; exit 1; }
want() {
  grep -q -F -x -- "$1" <<<"$text" || { echo "missing line: $1" >&2; exit 1; }
}
want "[行情-本地模拟行情]"
want "[本地模拟资讯]"
want "Socket/Http/Https_Name0=本地模拟资讯"
want "Socket/Http/Https_Address0=127.0.0.1:17710"
want "Socket/Http/Https_Port0=17710"
want "[资讯站点]"
want "Socket/Http/Https_Cur_Server=本地模拟资讯"
# The current information site follows its section header.
awk '/^\[资讯站点\]/{s=1;next} /^\[/{s=0} s&&/^Socket\/Http\/Https_Cur_Server=本地模拟资讯/{ok=1} END{exit !ok}' <<<"$text" ||
  { echo "the current information site is not in its section" >&2; exit 1; }
echo ok
