# Whether the machine's osslsigncode can timestamp a signature offline, with
# a timestamp authority of the build's own (-TSA-certs, -TSA-key, -TSA-time;
# osslsigncode 2.7 and later). Debian 12's own osslsigncode (2.5) can only
# ask a timestamp server on the network: the timestamped fixture is then
# signed without a timestamp, and the tests expect none. The fixtures' build
# and the end-to-end tests ask the same question of the same program.
function(wzinfo_offline_timestamp out_var)
  find_program(WZINFO_OSSLSIGNCODE osslsigncode)
  set(supported OFF)
  if(WZINFO_OSSLSIGNCODE)
    execute_process(COMMAND ${WZINFO_OSSLSIGNCODE} --help OUTPUT_VARIABLE help ERROR_VARIABLE help_error
                    RESULT_VARIABLE ignored)
    string(FIND "${help}${help_error}" "-TSA-certs" at)
    if(at GREATER -1)
      set(supported ON)
    endif()
  endif()
  set(${out_var} ${supported} PARENT_SCOPE)
endfunction()
