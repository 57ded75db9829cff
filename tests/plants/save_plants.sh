#!/usr/bin/env bash
# The hall of fame's checks and a loaded machine's can fail: each fault below is planted in a
# copy of the sources (no lock at all, the lock on another file, the mode not kept, the
# rename's result ignored, a link followed, a loaded record's check left out ...), the copy
# is built, and the tests named for the fault must fail. A plant whose text is no longer in
# the file fails too, so that a change to the code is met by a change to its plant.
#
# usage: save_plants.sh SOURCE_DIR BUILD_DIR [NAME-REGEX]
#   BUILD_DIR keeps the copy and its build between runs, so a run rebuilds only what a plant
#   touches; NAME-REGEX plants only the faults whose names match.
set -uo pipefail
source_dir=$(cd "$1" && pwd)
build_root=$2
only=${3:-}
jobs=${PLANT_JOBS:-4}
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$build_root"
src=$build_root/src
build=$build_root/build

# The copy: the sources as they are now, build folders and git's own files left out. tar
# keeps their times, so the build after a first run rebuilds only what changed.
rm -rf "$src" && mkdir -p "$src"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$src" -xf - ||
  fail "cannot copy the sources"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  > "$build_root/configure.log" 2>&1 || fail "configure: see $build_root/configure.log"

# name | tests that must fail (ctest -R) | FILE | TEXT | PLANTED [| FILE | TEXT | PLANTED ...]
# (\| is a | inside a field, \n a line break)
plants=(
  "no lock at all|^scenario_fame_two_games\$\|^FameLock\\.|dos/file_name_lock.cpp|  if (fd_ < 0 \|\| held_) return true;|  return true;"
  "the lock on the table itself, which a save replaces|^scenario_fame_two_games\$|dos/file_name_lock.cpp|  std::string lock_name = \".\" + std::string(dos_name) + \".lock\";|  std::string lock_name(dos_name);"
  "the save without the lock|^scenario_fame_two_games\$|halloffame/hall_of_fame.cpp|        if (tried == FameLockTry::taken) {|        if (true) {"
  "the table's mode not kept|^FameLinks\\.TheTableKeepsItsMode|dos/safe_save.cpp|(!old \|\| files.fchmod(fresh.get(), mode) == 0) && files.fsync|files.fsync"
  "the rename's result ignored|^SafeSave\\.AFailedRename|dos/safe_save.cpp|  if (written && files.rename_at(folder.get(), scratch, leaf) != 0) {|  if (written && (files.rename_at(folder.get(), scratch, leaf), false)) {"
  "no writing in place when the rename is refused|^SafeSave\\.(AFailedRename\|AnotherUsersTableInAStickyFolder)|dos/safe_save.cpp|    if (old && refused_by_folder(error_number)) {\n      write_in_place(files, old.get(), head);\n      return;\n    }\n    fail_with_errno(error_number);\n  }\n  if (!written)|    fail_with_errno(error_number);\n  }\n  if (!written)"
  "a link followed|^FameLinks\\.ALinkAsTheTable|host/plain_file.cpp|flags \| O_NOFOLLOW \| O_CLOEXEC|flags \| O_CLOEXEC|dos/dos_disk.cpp|  if (mode == FileMode::record && l.found && fs::is_symlink(*l.found, ec))\n    raise_error(link_refused(l.found->filename().string()));\n||dos/safe_save.cpp|O_RDWR \| O_NOFOLLOW \| O_CLOEXEC|O_RDWR \| O_CLOEXEC|dos/safe_save.cpp|O_RDONLY \| O_NOFOLLOW \| O_CLOEXEC|O_RDONLY \| O_CLOEXEC"
  "the backup as readable as the umask allows|^FameLinks\\.TheTableKeepsItsModeAndItsBackup|halloffame/fame_backup.cpp|files, nullptr, table->mode);|files, nullptr);"
  "a lock waited for without a bound|^scenario_fame_lock_held\$|halloffame/fame_lock.cpp|  if (wait.waited_refreshes >= bound_refreshes && answer.held_past_bound)|  if (wait.waited_refreshes < 0)"
  "another user's kept entry let in again and again|^SafeSave\\.AnotherUsersKeptEntry|halloffame/fame_kept_entries.cpp|is_entry_name(name) && may_remove_file(here, name)|is_entry_name(name)"
  "kept entries never let in|^scenario_fame_lock_held\$\|^FameLock\\.ALockHeldForEver|halloffame/fame_kept_entries.cpp|  std::sort(names.begin(), names.end());|  names.clear();"
  "a loaded collision pass's index not checked|^ProgramRecords\\.ABlobWithARecordOutOfRange|gameplay/play_steps.h|    return check.that(at <= At::landing_key && index_fits() && sound.valid(check),|    return check.that(at <= At::landing_key && sound.valid(check),"
  "a loaded stepper not checked against the clock|^ProgramRecords\\.ABlobWithARecordOutOfRange|machine/refresh_stepper.h|refresh == clock_refreshes &&|clock_refreshes + 1 != 0 &&"
  "loaded play on a playfield never set up|^ProgramRecords\\.PlayOnAPlayfieldNeverSetUp|shell/zorbalon_run.h|    const bool set_up = at != At::waves \|\| game.field.set_up(game.assets.sprite_words);|    const bool set_up = true;"
  "a loaded key ring's tail not checked|^MachineBlobRefusal\\.CutDamaged|pc/pc_state.cpp| \|\|\n        !is_key_ring_slot(s.memory.bios_word(bios_key_tail)))|)"
  "a loaded playfield's frames not checked|^MachineBlobRefusal\\.APlayfieldWhoseFrames|state/playfield.h|in_sheet(e.frame_base) && in_sheet(e.frame) && in_sheet(e.drawn_frame)|in_sheet(e.frame_base)"
)

# plant FILE OLD NEW: replaces the one OLD in the copy's FILE (\n in either is a line break).
plant() {
  python3 - "$src/$1" "$2" "$3" <<'EOF'
import sys
path, old, new = sys.argv[1], sys.argv[2].replace("\\n", "\n"), sys.argv[3].replace("\\n", "\n")
text = open(path).read()
if text.count(old) != 1:
    sys.exit(f"the text to plant over is in {path} {text.count(old)} times, not once: {old!r}")
open(path, "w").write(text.replace(old, new))
EOF
}

planted=0
for entry in "${plants[@]}"; do
  IFS=$'\x1f' read -r -a fields <<<"$(sed 's/\\|/\x1e/g; s/|/\x1f/g; s/\x1e/|/g' <<<"$entry")"
  name=${fields[0]} tests=${fields[1]}
  [ -n "$only" ] && ! [[ "$name" =~ $only ]] && continue
  files=()
  for ((i = 2; i < ${#fields[@]}; i += 3)); do
    file=${fields[i]}
    [ -e "$build_root/pristine/$file" ] || { mkdir -p "$(dirname "$build_root/pristine/$file")"
      cp -p "$src/$file" "$build_root/pristine/$file"; files+=("$file"); }
    plant "$file" "${fields[i + 1]}" "${fields[i + 2]:-}" || fail "$name: cannot plant it"
  done
  restore() { for f in "${files[@]}"; do cp -p "$build_root/pristine/$f" "$src/$f"; done; rm -rf "$build_root/pristine"; }
  if ! cmake --build "$build" -j "$jobs" > "$build_root/build.log" 2>&1; then
    restore
    fail "$name: the copy does not build with the plant (see $build_root/build.log)"
  fi
  ctest --test-dir "$build" -R "$tests" --timeout 300 > "$build_root/ctest.log" 2>&1
  status=$?
  restore
  [ $status -ne 0 ] || fail "$name: the tests passed with the fault planted ($tests)"
  caught=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' "$build_root/ctest.log" | paste -sd ' ')
  printf 'save_plants: %-50s caught by %s\n' "$name" "$caught"
  planted=$((planted + 1))
done
# The copy as it came: its build is ready for the next run.
cmake --build "$build" -j "$jobs" > "$build_root/build.log" 2>&1 || fail "the copy without plants does not build"
echo "save_plants: ok ($planted faults)"
