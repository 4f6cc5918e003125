# Makes the jar that carries its native library: the boundary classes (CLASSES)
# plus LIBRARY at qeb/native/PLATFORM/<name>, with the SHA-256 digest of the
# library beside it (<name>.sha256), which NativeLibrary checks after copying
# the library out of the jar.  STAGE is a scratch directory, OUT the jar made.
# usage: cmake -DJAR=... -DCLASSES=... -DLIBRARY=... -DPLATFORM=... -DSTAGE=... -DOUT=... -P pack-jar.cmake
foreach(var JAR CLASSES LIBRARY PLATFORM STAGE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pack-jar.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(name "${LIBRARY}" NAME)
set(dir "${STAGE}/qeb/native/${PLATFORM}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${dir}")
file(COPY_FILE "${LIBRARY}" "${dir}/${name}")
file(SHA256 "${dir}/${name}" digest)
file(WRITE "${dir}/${name}.sha256" "${digest}\n")
file(COPY_FILE "${CLASSES}" "${OUT}.part")
execute_process(COMMAND "${JAR}" --update --file "${OUT}.part" -C "${STAGE}" qeb
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}.part")
  message(FATAL_ERROR "pack-jar.cmake: ${JAR} failed (${status})")
endif()
file(RENAME "${OUT}.part" "${OUT}")
