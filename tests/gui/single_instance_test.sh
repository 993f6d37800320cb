#!/usr/bin/env bash
# A second corvina started while one runs ends at once, silently and with status 0, leaving
# the first one running. Both run offscreen with runtime and config folders of their own.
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
[[ ! -s $work/second.out && ! -s $work/second.err ]] ||
  fail "the second corvina said something: $(cat "$work/second.out" "$work/second.err")"
(( elapsed < 5000 )) || fail "the second corvina took $elapsed ms to give way"
kill -0 "$pid" 2>/dev/null || fail "the first corvina ended with the second"
echo "second start gave way in $elapsed ms"
