# Shared by scripts/play and scripts/test.

# step "<name>" command...: runs one named step; on failure says which step failed and exits with its status.
step() {
  local name=$1
  shift
  echo "==> $name"
  local start=$SECONDS
  if "$@"; then
    echo "    ($name: $((SECONDS - start)) s)"
  else
    local rc=$?
    echo "scripts: step '$name' failed (exit status $rc)" >&2
    exit "$rc"
  fi
}

jobs_count() {
  nproc 2>/dev/null || echo 2
}
