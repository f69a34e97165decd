# Prefixes the description target's starting inputs with their mode byte:
# 0 for a description file, 1 for XML that the target packs itself.
file(WRITE ${OUT}/mode0 "0")
file(WRITE ${OUT}/mode1 "1")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${OUT}/mode0 ${OUT}/sample.desc OUTPUT_FILE ${OUT}/packed)
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${OUT}/mode0 ${OUT}/elements-16M.desc OUTPUT_FILE ${OUT}/elements-16M)
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${OUT}/mode1 ${XML} OUTPUT_FILE ${OUT}/plain)
foreach(seed nul-in-text nul-in-attribute nul-in-name nul-from-utf16)
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${OUT}/mode1 ${XML_CORPUS}/${seed}.xml OUTPUT_FILE ${OUT}/${seed})
endforeach()
file(REMOVE ${OUT}/mode0 ${OUT}/mode1 ${OUT}/sample.desc ${OUT}/elements-16M.desc)
