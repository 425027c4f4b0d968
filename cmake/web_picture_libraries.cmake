# The picture libraries of the web build, as the imported targets the native build
# has from Debian's -dev packages (cmake/picture_libraries.cmake), so that a target
# links the same names in both:
#   Pixtile::jpeg  libjpeg-turbo
#   Pixtile::spng  libspng, with zlib
#   Pixtile::gif   giflib
#   Pixtile::webp  libwebp's decoder, with its demux library
# over the static libraries and headers that scripts/web-libraries builds with
# emscripten from Debian's source packages of the same versions, into
# PIXTILE_WEB_LIBRARIES (lib/, include/, and the versions built). A change there
# configures the build again and links its targets anew.
set(web_picture_libraries_missing)
foreach(file IN ITEMS versions include/jpeglib.h include/spng.h include/gif_lib.h include/webp/demux.h
    lib/libjpeg.a lib/libspng.a lib/libz.a lib/libgif.a lib/libwebpdecoder.a lib/libwebpdemux.a)
  if(NOT EXISTS ${PIXTILE_WEB_LIBRARIES}/${file})
    list(APPEND web_picture_libraries_missing ${file})
  endif()
endforeach()
if(web_picture_libraries_missing)
  list(JOIN web_picture_libraries_missing ", " web_picture_libraries_missing)
  message(FATAL_ERROR "The web build's picture libraries are missing from ${PIXTILE_WEB_LIBRARIES} "
    "(${web_picture_libraries_missing}): scripts/web-libraries builds them there, from Debian's source packages "
    "(scripts/web runs it first)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PIXTILE_WEB_LIBRARIES}/versions)

# pixtile_web_picture_library(NAME LIBRARY [NEEDED...]): Pixtile::NAME over lib/LIBRARY,
# which needs the libraries NEEDED (linked after it) and the headers in include/.
function(pixtile_web_picture_library name library)
  add_library(Pixtile::${name} STATIC IMPORTED GLOBAL)
  list(TRANSFORM ARGN PREPEND ${PIXTILE_WEB_LIBRARIES}/lib/)
  set_target_properties(Pixtile::${name} PROPERTIES
    IMPORTED_LOCATION ${PIXTILE_WEB_LIBRARIES}/lib/${library}
    INTERFACE_INCLUDE_DIRECTORIES ${PIXTILE_WEB_LIBRARIES}/include
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
pixtile_web_picture_library(jpeg libjpeg.a)
pixtile_web_picture_library(spng libspng.a libz.a)
pixtile_web_picture_library(gif libgif.a)
pixtile_web_picture_library(webp libwebpdemux.a libwebpdecoder.a)
