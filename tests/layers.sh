#!/usr/bin/env bash
# The includes of src/ point only downward: platform/ -> core/ -> the subsystems -> app/.
# Among the subsystems the arrows run one way too, in this order: a folder includes only from the
# folders before it, so no two subsystems lean on each other.
# Prints every include that points up or sideways and fails when there is one.
set -u
src=$1/src
order=(customers stock links ledger documents reports)
subsystems=$(IFS='|'; echo "${order[*]}")
bad=$( { grep -rnE "#include \"(core|$subsystems|app)/" "$src/platform"
         grep -rnE "#include \"($subsystems|app)/" "$src/core"
         grep -rnE '#include "app/' "${order[@]/#/$src/}" 2>/dev/null
         for ((i = 0; i < ${#order[@]}; ++i)); do
             later=$(IFS='|'; echo "${order[*]:i+1}")
             [ -n "$later" ] && grep -rnE "#include \"($later)/" "$src/${order[i]}" 2>/dev/null
         done; } )
[ -z "$bad" ] && exit 0
echo "Includes against the layers:"
echo "$bad"
exit 1
