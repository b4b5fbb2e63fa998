# Encodes one text-format message with protoc (protoc reads standard input and writes standard
# output, which a build command cannot redirect portably).
# cmake -DPROTOC=... -DINCLUDE=dir -DPROTO=file.proto -DTYPE=pkg.Msg -DINPUT=msg.txt -DOUTPUT=msg.bin -P
execute_process(
  COMMAND ${PROTOC} -I${INCLUDE} --encode=${TYPE} ${PROTO}
  WORKING_DIRECTORY ${INCLUDE}
  INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}.tmp
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "protoc --encode=${TYPE} failed on ${INPUT}: ${errors}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
