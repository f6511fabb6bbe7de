# The web tests where what they need is missing: skipped, saying what to
# install, unless TESSARAN_REQUIRE_WEB asks for them.
if(DEFINED ENV{TESSARAN_REQUIRE_WEB})
  message(FATAL_ERROR "The web tests must run here: ${WHY}")
endif()
message("Skipped: the WebAssembly engines and the page are not tested here: ${WHY}")
