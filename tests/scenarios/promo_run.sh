# Shared part of the promotion scenarios.
#   start_promo_server WORK   starts tools/promo_server on a free loopback port serving the
#                             built promotion folder; sets PROMO_URL and PROMO_PID
#   stop_promo_server         stops it (only the process started here)
# QM_GAME and QM_BUILD are set by the caller from its two arguments.
start_promo_server() {
  local work=$1
  "$QM_BUILD/tools/promo_server/promo_server" --folder "$QM_BUILD/content/promotion" \
    --port-file "$work/port" ${PROMO_SLOW_MS:+--slow-ms $PROMO_SLOW_MS} >"$work/server.log" 2>&1 &
  PROMO_PID=$!
  # The port file appears once the socket listens. A loaded machine may take seconds to start
  # a sanitizer build, so the wait is long, and it ends early if the server has died.
  for _ in $(seq 1200); do
    [ -s "$work/port" ] && break
    kill -0 "$PROMO_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$work/port" ]; then
    echo "the promotion server did not start:"; cat "$work/server.log"; stop_promo_server
    return 1
  fi
  PROMO_URL="http://127.0.0.1:$(cat "$work/port")"
}

stop_promo_server() {
  if [ -n "${PROMO_PID:-}" ]; then
    kill "$PROMO_PID" 2>/dev/null
    wait "$PROMO_PID" 2>/dev/null
    PROMO_PID=
  fi
}
