# Sourced by the program tests once `program` and `work` are set: the game
# runs in a folder of its own, a fresh sample set written into $work/game
# with the program beside it, so that what a run leaves in its folder (its
# saves, its options) reaches neither another test nor the build's own game
# folder. The writer is $KAVAN_SAMPLE_WRITER (tests/CMakeLists.txt sets it).
if [ -z "${KAVAN_SAMPLE_WRITER:-}" ] || ! "$KAVAN_SAMPLE_WRITER" "$work/game" >/dev/null; then
  echo "FAIL: no sample data set written into $work/game (KAVAN_SAMPLE_WRITER='${KAVAN_SAMPLE_WRITER:-}')"
  exit 1
fi
# The program finds its folder by its own path: a hard link, else a copy.
ln "$program" "$work/game/Kavan4" 2>/dev/null || cp "$program" "$work/game/Kavan4" || exit 1
program=$work/game/Kavan4
