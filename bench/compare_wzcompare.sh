# Sourced by compare_reports.sh after the runs: the previous and the current
# wzcompare (the host build and wzcompare.exe under Wine) on the same inputs,
# each output with its exit code compared byte for byte. Inputs: every
# report pair of tests/host/compare_cases (as written and with CR LF line
# ends), pairs of the reports the current build made above (text against
# JSON among them), a baseline and the table over all of them.
# Uses root, work, old_wzcompare, old_wzcompare_exe (empty: none), full and
# redacted (the labels of the two full runs).

# The cases' old and new reports as files: name.old and name.new.
split_compare_cases() {  # folder
  local cases=$1 test name
  rm -rf "$cases" && mkdir -p "$cases"
  for test in "$root"/tests/host/compare_cases/*.test; do
    name=$(basename "$test" .test)
    awk -v to="$cases/$name" '
      $0 == "-- old --" { part = ".old"; next }
      $0 == "-- new --" { part = ".new"; next }
      $0 == "-- changes --" { exit }
      part != "" { print > (to part) }' "$test"
    sed 's/$/\r/' "$cases/$name.old" > "$cases/$name.crlf.old"
    sed 's/$/\r/' "$cases/$name.new" > "$cases/$name.crlf.new"
  done
}

# The calls, one a line: a label, then the arguments, separated by tabs.
wzcompare_calls() {  # cases_folder
  local cases=$1 name form r="$work/runs/new" all
  local f64="$r/$(slug "$full")/wzinfo_x64.bin" f86="$r/$(slug "$full")/wzinfo.exe"
  local r64="$r/$(slug "$redacted")/wzinfo_x64.bin" r86="$r/$(slug "$redacted")/wzinfo.exe"
  local ja="$r/$(slug "system32 (ja)")/wzinfo_x64.bin"
  for name in $(cd "$cases" && ls -- *.old | sed 's/\.old$//'); do
    printf 'case.%s.text\t%s\t%s\n' "$name" "$cases/$name.old" "$cases/$name.new"
    printf 'case.%s.json\t--json\t%s\t%s\n' "$name" "$cases/$name.old" "$cases/$name.new"
  done
  while read -r name a b; do
    for form in text json; do
      printf 'pair.%s.%s' "$name" "$form"
      if [ "$form" = json ]; then printf '\t--json'; fi
      # The Japanese prefix's text report, without System details, in its code page.
      if [ "$name" = ja_text_json ]; then printf '\t--codepage\t932'; fi
      printf '\t%s\t%s\n' "$a" "$b"
    done
  done <<EOF
x64_text_json $f64/wzresult.txt $f64/wzresult.json
x86_json_text $f86/wzresult.json $f86/wzresult.txt
x86_x64 $f86/wzresult.json $f64/wzresult.txt
full_redacted_json $f64/wzresult.json $r64/wzresult.json
full_redacted_text $f86/wzresult.txt $r86/wzresult.txt
ja_text_json $ja/wzresult.txt $ja/wzresult.json
EOF
  local mine=("$f64/wzresult.txt" "$f64/wzresult.json" "$f86/wzresult.txt" "$f86/wzresult.json"
              "$r64/wzresult.txt" "$r64/wzresult.json" "$r86/wzresult.txt" "$r86/wzresult.json")
  (IFS=$'\t'; printf 'baseline.text\t--baseline\t%s\n' "${mine[*]}")
  (IFS=$'\t'; printf 'baseline.json\t--baseline\t%s\t--json\t%s\n' "${mine[0]}" "${mine[*]:1}")
  all=$(find "$r" -name 'wzresult.*' | sort | tr '\n' '\t')
  printf 'table.csv\t--table\t%s\n' "${all%$'\t'}"
  printf 'table.json\t--table\t--json\t%s\n' "${all%$'\t'}"
  printf 'table.spreadsheet\t--table\t--spreadsheet\t%s\n' "${all%$'\t'}"
}

# Each call of the host program: its output and exit code in out/LABEL.
run_calls_host() {  # program calls out
  local program=$1 calls=$2 out=$3 call status
  rm -rf "$out" && mkdir -p "$out"
  while IFS=$'\t' read -r -a call; do
    status=0
    "$program" "${call[@]:1}" >"$out/${call[0]}" 2>&1 || status=$?
    printf '[exit code %d]\n' "$status" >> "$out/${call[0]}"
  done < "$calls"
}

# The same calls of wzcompare.exe in one cmd session (every Wine start
# costs a second or more), paths as Windows names them.
run_calls_windows() {  # program calls out
  local program=$1 calls=$2 out=$3 call arg line
  rm -rf "$out" && mkdir -p "$out"
  cp "$program" "$out.exe"
  {
    echo '@echo off'
    while IFS=$'\t' read -r -a call; do
      line="\"$(win "$out.exe")\""
      for arg in "${call[@]:1}"; do
        [ "${arg:0:1}" = / ] && arg=$(win "$arg")
        line+=" \"$arg\""
      done
      echo "$line >\"$(win "$out/${call[0]}")\" 2>&1"
      echo "echo [exit code %ERRORLEVEL%]>>\"$(win "$out/${call[0]}")\""
    done < "$calls"
  } | sed 's/$/\r/' > "$out.bat"
  env $(prefix_env plain) wine cmd /c "$(win "$out.bat")" </dev/null >/dev/null 2>&1 || true
}

compare_wzcompare() {
  local cases="$work/cases" calls="$work/wzcompare_calls.txt" kind label name
  split_compare_cases "$cases"
  wzcompare_calls "$cases" > "$calls"
  for kind in host exe; do
    local old_program=$old_wzcompare new_program="$root/build/wzcompare" runner=run_calls_host
    name=wzcompare
    if [ "$kind" = exe ]; then
      old_program=$old_wzcompare_exe new_program="$root/build/win32/bin/wzcompare.exe" runner=run_calls_windows
      name=wzcompare.exe
    fi
    if [ -z "$old_program" ]; then
      echo "  (no previous $name in $old: not compared)"
      continue
    fi
    "$runner" "$old_program" "$calls" "$work/wzcompare/old-$kind"
    "$runner" "$new_program" "$calls" "$work/wzcompare/new-$kind"
    while IFS=$'\t' read -r label _; do
      # Every input is a report: any exit code but 0 (equal) and 1 (changes)
      # means trouble or a program that did not run, on both sides alike.
      if ! tail -n 1 "$work/wzcompare/new-$kind/$label" 2>/dev/null | grep -q '^\[exit code [01]\]'; then
        printf '  TROUBLE    %-52s %s\n' "$name $label" "$(tail -n 1 "$work/wzcompare/new-$kind/$label" 2>/dev/null)"
        trouble=$((trouble + 1))
      fi
      compare_outputs "$name $label" output \
        "$work/wzcompare/old-$kind/$label" "$work/wzcompare/new-$kind/$label" raw
    done < "$calls"
  done
}
