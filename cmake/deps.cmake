# Every library of the platform layers; the core library links them all but WebKitGTK and
# Tesseract, which are loaded at their first use.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(ZXing QUIET)

pkg_check_modules(PLAVO_PC REQUIRED IMPORTED_TARGET
  gtk+-3.0 gmodule-2.0 ayatana-appindicator3-0.1
  xcb xcb-randr xcb-shm x11 libnotify
  spng libturbojpeg libwebp libwebpdemux libtiff-4 pixman-1 zlib libbrotlienc libbrotlidec)

# Only their headers are used here: WebKitGTK is loaded with the first page view, Tesseract when
# text is first recognised.
pkg_check_modules(PLAVO_WEBKIT REQUIRED webkit2gtk-4.1)
pkg_check_modules(PLAVO_TESSERACT REQUIRED tesseract)

add_library(plavo_deps INTERFACE)
target_include_directories(plavo_deps SYSTEM INTERFACE ${PLAVO_WEBKIT_INCLUDE_DIRS} ${PLAVO_TESSERACT_INCLUDE_DIRS})
target_compile_options(plavo_deps INTERFACE ${PLAVO_WEBKIT_CFLAGS_OTHER})
target_link_libraries(plavo_deps INTERFACE ${CMAKE_DL_LIBS})
target_link_libraries(plavo_deps INTERFACE
  PkgConfig::PLAVO_PC nlohmann_json::nlohmann_json spdlog::spdlog Threads::Threads gif stb)
if(TARGET ZXing::ZXing)
  target_link_libraries(plavo_deps INTERFACE ZXing::ZXing)
else()
  pkg_check_modules(PLAVO_ZXING REQUIRED IMPORTED_TARGET zxing)
  target_link_libraries(plavo_deps INTERFACE PkgConfig::PLAVO_ZXING)
endif()
