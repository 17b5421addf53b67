#!/usr/bin/env bash
# The includes of src/ point only downward: platform/ -> core/ -> the subsystems -> app/.
# Prints every include that points up or sideways into app/ and fails when there is one.
set -u
src=$1/src
subsystems='customers|stock|ledger|documents|reports|links'
bad=$( { grep -rnE "#include \"(core|$subsystems|app)/" "$src/platform"
         grep -rnE "#include \"($subsystems|app)/" "$src/core"
         grep -rnE '#include "app/' "$src"/{customers,stock,ledger,documents,reports,links} 2>/dev/null; } )
[ -z "$bad" ] && exit 0
echo "Includes against the layers:"
echo "$bad"
exit 1
