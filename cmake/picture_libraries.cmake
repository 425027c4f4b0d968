# The picture libraries the readers (readers/) decode with, for the native builds, as
# Debian's -dev packages install them (scripts/setup); the web build defines the same
# targets from its own builds of the same sources (web_picture_libraries.cmake).
#   Pixtile::jpeg  libjpeg-turbo (libjpeg62-turbo-dev)
#   Pixtile::spng  libspng with zlib (libspng-dev)
#   Pixtile::gif   giflib (libgif-dev), found by its header and library: it has no
#                  pkg-config file everywhere
#   Pixtile::webp  libwebp with libwebpdemux (libwebp-dev), for the first frame of an
#                  animation and the EXIF chunk
find_package(PkgConfig REQUIRED)
pkg_check_modules(pixtile_libjpeg REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(pixtile_libspng REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(pixtile_libwebp REQUIRED IMPORTED_TARGET libwebp libwebpdemux)

find_path(PIXTILE_GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(PIXTILE_GIF_LIBRARY gif REQUIRED)

add_library(Pixtile::jpeg INTERFACE IMPORTED)
target_link_libraries(Pixtile::jpeg INTERFACE PkgConfig::pixtile_libjpeg)
add_library(Pixtile::spng INTERFACE IMPORTED)
target_link_libraries(Pixtile::spng INTERFACE PkgConfig::pixtile_libspng)
add_library(Pixtile::webp INTERFACE IMPORTED)
target_link_libraries(Pixtile::webp INTERFACE PkgConfig::pixtile_libwebp)
add_library(Pixtile::gif INTERFACE IMPORTED)
target_include_directories(Pixtile::gif INTERFACE ${PIXTILE_GIF_INCLUDE_DIR})
target_link_libraries(Pixtile::gif INTERFACE ${PIXTILE_GIF_LIBRARY})
