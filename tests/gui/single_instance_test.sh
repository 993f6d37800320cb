#!/usr/bin/env bash
# A second corvina started while one runs hands its wish to the first (the window to the
# front) and ends at once with status 0 and a line saying so, leaving the first one running.
# A first one that died (killed, no clean exit) leaves nothing that blocks the next start.
# All run offscreen with runtime and config folders of their own.
#   single_instance_test.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/window_test_env.sh" single_instance_test "$@"
export QT_QPA_PLATFORM=offscreen

"$bin/corvina" -Embedding > "$work/first.log" 2>&1 &
pid=$!
# Wait until the first one holds its lock: the kernel's lock table names its process and
# the lock file's inode (probing with a lock of our own could take it first).
held=
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || fail "the first corvina ended: $(cat "$work/first.log")"
  for lock in "$work/run"/corvina-*.lock; do
    [[ -e $lock ]] || continue
    if grep -q " FLOCK .* $pid [0-9a-f]*:[0-9a-f]*:$(stat -c %i "$lock") " /proc/locks; then held=$lock; fi
  done
  [[ -n $held ]] && break
  sleep 0.1
done
[[ -n $held ]] || fail "the first corvina took no lock in $work/run"

start=$(date +%s%N)
set +e
timeout 20 "$bin/corvina" -Embedding > "$work/second.out" 2> "$work/second.err"
rc=$?
set -e
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
(( rc == 0 )) || fail "the second corvina ended with status $rc: $(cat "$work/second.err")"
[[ ! -s $work/second.out ]] || fail "the second corvina wrote to standard output: $(cat "$work/second.out")"
[[ $(cat "$work/second.err") == "corvina: already running; its window was brought to the front" ]] ||
  fail "the second corvina said: $(cat "$work/second.err")"
(( elapsed < 5000 )) || fail "the second corvina took $elapsed ms to hand over"
kill -0 "$pid" 2>/dev/null || fail "the first corvina ended with the second"
echo "second start handed over in $elapsed ms"

# Killed outright: its lock and its channel's socket stay behind, and block nothing.
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
ls "$work/run"/corvina-*.socket > /dev/null 2>&1 || fail "the first corvina opened no channel in $work/run"
"$bin/corvina" -Embedding > "$work/third.log" 2>&1 &
pid=$!
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || fail "the start after a killed one ended: $(cat "$work/third.log")"
  grep -q " FLOCK .* $pid [0-9a-f]*:[0-9a-f]*:$(stat -c %i "$held") " /proc/locks && break
  sleep 0.1
done
grep -q " FLOCK .* $pid [0-9a-f]*:[0-9a-f]*:$(stat -c %i "$held") " /proc/locks ||
  fail "the start after a killed one did not take the lock: $(cat "$work/third.log")"
# And it serves the next start in turn.
timeout 20 "$bin/corvina" -Embedding > /dev/null 2> "$work/fourth.err" || fail "the start after that ended with $?: $(cat "$work/fourth.err")"
grep -q "already running" "$work/fourth.err" || fail "the start after that said: $(cat "$work/fourth.err")"
echo "a killed corvina blocked nothing"
