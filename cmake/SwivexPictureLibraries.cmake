# The picture libraries of the field that the codecs link, found the same way here and by
# the installed package: each as one imported target.
find_package(PkgConfig REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(GIF 5 REQUIRED)
find_package(TIFF REQUIRED)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET GLOBAL libwebp libwebpdemux)
pkg_check_modules(HEIF REQUIRED IMPORTED_TARGET GLOBAL libheif>=1.15)
pkg_check_modules(JXL REQUIRED IMPORTED_TARGET GLOBAL libjxl>=0.7 libjxl_threads)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET GLOBAL lcms2>=2.9)
# SVG pictures are drawn by librsvg onto cairo.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET GLOBAL librsvg-2.0>=2.52)
