# A stand-in for tests that cannot run here: ctest reports it as skipped
# under its name, which says what is missing, and its output says why and
# which package brings it.
function(dp_skipped_test name reason)
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${reason}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
