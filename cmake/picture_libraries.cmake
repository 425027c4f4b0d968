# The picture libraries of the native build, from Debian's -dev packages, as imported
# targets (the web build has the same names from cmake/web_picture_libraries.cmake):
#   Pixtile::jpeg  libjpeg-turbo (libjpeg62-turbo-dev)
#   Pixtile::spng  libspng, with zlib (libspng-dev)
#   Pixtile::gif   giflib (libgif-dev)
#   Pixtile::webp  libwebp, with its demux library (libwebp-dev)
# each found through its pkg-config file.
find_package(PkgConfig REQUIRED)
foreach(library IN ITEMS "jpeg libjpeg" "spng spng" "gif libgif" "webp libwebp libwebpdemux")
  separate_arguments(library)
  list(POP_FRONT library name)
  pkg_check_modules(pixtile_${name} REQUIRED IMPORTED_TARGET GLOBAL ${library})
  add_library(Pixtile::${name} ALIAS PkgConfig::pixtile_${name})
endforeach()
