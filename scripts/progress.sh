# Sourced by the scripts that run long steps. run_step LABEL LOG COMMAND...
# prints LABEL, runs COMMAND with its output in LOG, and while it runs
# prints a line every 30 seconds (the time so far and the last line of LOG),
# so that nobody waits a minute without news; at the end "done in N s", or,
# when the command fails, the end of LOG and the command's status.
run_step() {
  local label=$1 log=$2 start=$SECONDS next=30 status=0 pid last
  shift 2
  echo "$label"
  "$@" >"$log" 2>&1 </dev/null &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if [ $((SECONDS - start)) -ge $next ] && kill -0 "$pid" 2>/dev/null; then
      last=$(tail -n 1 "$log" 2>/dev/null | tr -d '\r' | cut -c1-70)
      echo "    ... $((SECONDS - start)) s${last:+: $last}"
      next=$((next + 30))
    fi
  done
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 30 "$log" >&2
    echo "    failed after $((SECONDS - start)) s; the whole output is in $log" >&2
    return "$status"
  fi
  echo "    done in $((SECONDS - start)) s"
}
