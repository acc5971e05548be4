# Makes Latin_eus.traineddata: Tesseract's Latin script model with a Basque LSTM word list,
# the word forms of Debian's eus model and the words of WORDS, in place of Latin's list of
# millions of words in many languages (which costs every run over a second to load).
#
#   cmake -DLATIN=Latin.traineddata -DEUS=eus.traineddata -DWORDS=words.txt -DWORK=DIR
#         -DCOMBINE=combine_tessdata -DTO_DAWG=wordlist2dawg -DFROM_DAWG=dawg2wordlist
#         -DOUT=Latin_eus.traineddata -P basque-model.cmake
foreach(var LATIN EUS WORDS WORK COMBINE TO_DAWG FROM_DAWG OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "basque-model.cmake: ${var} is not set")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "basque-model.cmake: ${ARGN} failed: ${err}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(${COMBINE} -e ${EUS} ${WORK}/eus.lstm-word-dawg ${WORK}/eus.lstm-unicharset)
run(${COMBINE} -e ${LATIN} ${WORK}/Latin.lstm-unicharset)
run(${FROM_DAWG} ${WORK}/eus.lstm-unicharset ${WORK}/eus.lstm-word-dawg ${WORK}/eus.words)
file(READ ${WORK}/eus.words eus_words)
file(READ ${WORDS} extra_words)
file(WRITE ${WORK}/words.txt "${eus_words}${extra_words}")
run(${TO_DAWG} ${WORK}/words.txt ${WORK}/Latin_eus.lstm-word-dawg ${WORK}/Latin.lstm-unicharset)
run(${CMAKE_COMMAND} -E copy ${LATIN} ${WORK}/Latin_eus.traineddata)
run(${COMBINE} -o ${WORK}/Latin_eus.traineddata ${WORK}/Latin_eus.lstm-word-dawg)
file(RENAME ${WORK}/Latin_eus.traineddata ${OUT})
file(REMOVE_RECURSE ${WORK})
