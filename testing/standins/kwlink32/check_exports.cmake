# Checks that a built KwLink32.dll exports the 18 names undecorated (the i686 build included,
# where WINAPI functions would otherwise carry "@n").
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump could not read ${DLL}")
endif()
foreach(name KwStartup KwCleanup KwOpenPort KwClosePort KwReadPort KwRecvPort KwWritePort KwOpenStatus
             KwCloseStatus KwGetStatus KwGetDeviceID KwOpenSearch KwCloseSearch KwSendSearch KwGetError
             KwSendCancel KwSetUseICMP KwSendICMP)
  if(NOT table MATCHES "\\] ${name}\n")
    message(FATAL_ERROR "${DLL} does not export ${name} undecorated")
  endif()
endforeach()
if(table MATCHES "Kw[A-Za-z]+@[0-9]")
  message(FATAL_ERROR "${DLL} exports decorated names")
endif()
