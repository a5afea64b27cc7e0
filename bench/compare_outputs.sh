# Sourced by compare_reports.sh: how two outputs of the previous and the
# current build are compared, one line each, and counted in same/different
# (trouble: a comparison that proves nothing, as neither side has output).

same=0 different=0 trouble=0

# An output with what moves between two runs of one program on one machine
# made constant: the time of the run, the processor clock (an estimate timed
# anew on every run), the uptime and the system drive's free space (other
# programs write to that drive meanwhile). Both the text form (report and
# console) and the JSON members.
mask_moving() {  # file -> stdout
  sed -E \
    -e 's/^(Created  : )[0-9-]+ [0-9:]+/\1<time>/' \
    -e 's/^(Processor: .* ~)[0-9]+( MHz)/\1<clock>\2/' \
    -e 's/^(Uptime   : )[^\r]*/\1<uptime>/' \
    -e 's/^(Sys drive: [^ ]+ )[^ ]+ [^ ]+ free of/\1<free> free of/' \
    -e 's/^"created":"[^"]*"/"created":"<time>"/' \
    -e 's/"clock_mhz":[0-9]+/"clock_mhz":<clock>/' \
    -e 's/"uptime_ms":[0-9]+/"uptime_ms":<uptime>/' \
    -e 's/"drive_free_bytes":[0-9]+/"drive_free_bytes":<free>/' \
    "$1"
}

# Where two files first differ, with some bytes around it: a JSON report
# holds a whole [devices] entry on one line of thousands of characters.
first_difference() {  # old new
  local at
  at=$({ cmp "$1" "$2" 2>/dev/null || true; } | sed -nE 's/.*differ: (char|byte) ([0-9]+), line ([0-9]+).*/\2 \3/p')
  [ -n "$at" ] || { echo "one is a prefix of the other"; return; }
  set -- "$1" "$2" ${at}
  echo "first difference at byte $3 (line $4):"
  local from=$(( $3 > 80 ? $3 - 80 : 1 ))
  printf '  old: %s\n' "$(tail -c +"$from" "$1" | head -c 160 | tr '\r\n\t' '~|>')"
  printf '  new: %s\n' "$(tail -c +"$from" "$2" | head -c 160 | tr '\r\n\t' '~|>')"
}

# Compares one output of both builds (a missing file counts as its own
# content) and prints one line: same, or DIFFERENT with the head of the
# difference. "raw" compares the files as they are (outputs of one input).
compare_outputs() {  # label what old_file new_file [raw]
  local label=$1 what=$2 a="$work/old.cmp" b="$work/new.cmp" lines filter=mask_moving
  [ "${5:-}" = raw ] && filter=cat
  # Nothing on both sides proves nothing: a run that failed to start.
  if [ ! -f "$3" ] && [ ! -f "$4" ]; then
    printf '  NO OUTPUT  %-52s %-22s\n' "$label" "$what"
    trouble=$((trouble + 1))
    return
  fi
  if [ -f "$3" ]; then "$filter" "$3" > "$a"; else echo '<no file>' > "$a"; fi
  if [ -f "$4" ]; then "$filter" "$4" > "$b"; else echo '<no file>' > "$b"; fi
  lines=$(grep -c '' "$b" || true)
  if cmp -s "$a" "$b"; then
    printf '  same       %-52s %-22s %6d lines\n' "$label" "$what" "$lines"
    same=$((same + 1))
  else
    printf '  DIFFERENT  %-52s %-22s %6d lines\n' "$label" "$what" "$lines"
    {
      first_difference "$a" "$b"
      # Only the head of a difference is shown; diff then stops on a closed
      # pipe, which must not end the script.
      { diff "$a" "$b" || true; } | head -n 12 | cut -c 1-200
    } | sed 's/^/      /'
    different=$((different + 1))
  fi
}
