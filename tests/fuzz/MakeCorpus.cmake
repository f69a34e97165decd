# Prefixes the description target's starting inputs with their mode byte.
file(WRITE ${OUT}/mode0 "0")
file(WRITE ${OUT}/mode1 "1")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${OUT}/mode0 ${OUT}/sample.desc OUTPUT_FILE ${OUT}/packed)
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${OUT}/mode1 ${XML} OUTPUT_FILE ${OUT}/plain)
file(REMOVE ${OUT}/mode0 ${OUT}/mode1 ${OUT}/sample.desc)
