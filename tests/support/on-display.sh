#!/bin/sh
# Runs a test on the X server ctest gave it from the displays of a resource
# file (scripts/test.sh); without one, on the DISPLAY it was started with.
case ${CTEST_RESOURCE_GROUP_0_DISPLAY:-} in
  id:*)
    display=${CTEST_RESOURCE_GROUP_0_DISPLAY#id:}
    DISPLAY=:${display%%,*}
    export DISPLAY
    ;;
esac
exec "$@"
