# Sourced by the start scripts: runs the local trading simulator beside a client while the
# trading client's only server is the simulator's default one (use_sim=1), and stops it at
# exit. start_trade_sim BIN_DIR SCRIPT_NAME
trade_sim_pid=""
trade_sim_out=""
stop_trade_sim() {
  if [ -n "$trade_sim_pid" ]; then
    kill -TERM "$trade_sim_pid" 2>/dev/null || true
    wait "$trade_sim_pid" 2>/dev/null || true
    trade_sim_pid=""
  fi
  [ -n "$trade_sim_out" ] && rm -f "$trade_sim_out"
  return 0
}

start_trade_sim() {
  local bin="$1" name="$2"
  [ "${use_sim:-1}" = 1 ] && [ -x "$bin/trade-sim" ] && [ -x "$bin/trade-sim-site" ] || return 0
  "$bin/trade-sim-site" --only-default "$bin" || return 0
  if (exec 3<>/dev/tcp/127.0.0.1/17719) 2>/dev/null; then
    echo "$name: something already answers on 127.0.0.1:17719; using it"
    return 0
  fi
  trade_sim_out="$(mktemp)"
  "$bin/trade-sim" </dev/null >"$trade_sim_out" &
  trade_sim_pid=$!
  until grep -q '^listening on ' "$trade_sim_out"; do
    if ! kill -0 "$trade_sim_pid" 2>/dev/null; then
      wait "$trade_sim_pid" || true
      trade_sim_pid=""
      echo "$name: the trading simulator did not start" >&2
      return 1
    fi
    sleep 0.05
  done
  echo "$name: trading simulator $(head -n 1 "$trade_sim_out")"
}
