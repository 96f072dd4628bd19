# Writes the files of PARTS, in order, one after the other into OUTPUT.
file(WRITE ${OUTPUT} "")
foreach(part IN LISTS PARTS)
  file(READ ${part} text)
  file(APPEND ${OUTPUT} "${text}\n")
endforeach()
