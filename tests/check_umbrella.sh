#!/usr/bin/env bash
# qeb2g/qeb2g.hpp includes every public header of include/qeb2g/.
# usage: check_umbrella.sh INCLUDE_DIR
set -euo pipefail
source "$(dirname "$0")/same_lists.sh"
dir=$1/qeb2g
have=$(cd "$dir" && ls -- *.hpp | grep -vx qeb2g.hpp)
included=$(sed -n 's|^#include "qeb2g/\(.*\.hpp\)"$|\1|p' "$dir/qeb2g.hpp")
same_lists "qeb2g.hpp should include the headers of include/qeb2g/" "$have" "$included"
echo "qeb2g.hpp includes all $(echo "$have" | wc -l) headers"
