#!/usr/bin/env bash
# The start script runs the simulator only while the simulator's site is the client's only
# quote site, and the simulator is gone once the client has ended.
# usage: start_quoteboard_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
src="$1"
built="$2"
port_answers() { (exec 3<>/dev/tcp/127.0.0.1/17709) 2>/dev/null; }
if port_answers; then
  echo "port 17709 is in use; skipped"
  exit 77
fi

bin="$(mktemp -d)"
trap 'rm -rf "$bin"' EXIT
cp "$built/quote-sim" "$bin/"
ln -s "$built/quote-sim-site" "$bin/quote-sim-site"
printf '[Market]\nStocks=10\nYears=1\nClock=manual\n' >"$bin/quote-sim.ini"
cat >"$bin/Quoteboard" <<'CLIENT'
#!/usr/bin/env bash
if (exec 3<>/dev/tcp/127.0.0.1/17709) 2>/dev/null; then echo up; else echo down; fi >"$(dirname "$0")/client.out"
CLIENT
chmod +x "$bin/Quoteboard"
mkdir "$bin/Setting"
"$bin/quote-sim-site" --write "$bin/Setting/Communication.ini"

run() {
  rm -f "$bin/client.out"
  KR_SKIP_BUILD=1 KR_BIN_DIR="$bin" "$src/scripts/start-quoteboard" "$@" >/dev/null
  cat "$bin/client.out"
}
fail() {
  echo "FAIL: $*"
  exit 1
}

cur="$(printf 'Socket/Http/Https_Cur_Server=本地模拟资讯' | iconv -f UTF-8 -t GB18030)"
LC_ALL=C grep -a -q -F "$cur" "$bin/Setting/Communication.ini" || fail "quote-sim-site named no information site"

[ "$(run)" = up ] || fail "the simulator was not running beside the client of the default site"
compgen -G "$bin/修改数据/*.day" >/dev/null || fail "the bar folder got no day files"
! port_answers || fail "the simulator outlived the client"
[ "$(run --no-sim)" = down ] || fail "--no-sim started the simulator"

# A second quote site: the user's own settings, so no simulator.
# The site's record is the value named as its section (a sealed password may stand beside it).
site="$(printf '行情-本地模拟行情' | iconv -f UTF-8 -t GB18030)"
record="$(LC_ALL=C grep -a -F "$site=" "$bin/Setting/Communication.ini" | head -n 1 | cut -d= -f2-)"
other="$(printf '行情-别的站点' | iconv -f UTF-8 -t GB18030)"
printf '\n[%s]\n%s=%s\n' "$other" "$other" "$record" >>"$bin/Setting/Communication.ini"
[ "$("$bin/quote-sim-site" --only-default "$bin/Setting/Communication.ini"; echo $?)" = 1 ] ||
  fail "the second site was not seen"
[ "$(run)" = down ] || fail "the simulator started although another site is configured"
echo "ok"
