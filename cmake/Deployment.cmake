# SPDX-License-Identifier: MIT
# Deployment settings: the defaults compiled into one generated header. An installed game reads
# its configuration file over them (app/platform/deployment_config.h): a family or school that
# runs its own backend sets them there, or here when it configures the build.
set(BRACKENFOLD_BACKEND_BASE_URL "https://localhost:8443/" CACHE STRING
    "Backend base address: https, ending in '/', no further path")
set(BRACKENFOLD_OEMBED_ENDPOINT "https://localhost:8443/oembed" CACHE STRING
    "The video site's oEmbed endpoint (absolute https address, no query)")
set(BRACKENFOLD_WATCH_PAGE_PREFIX "https://localhost:8443/watch?v=" CACHE STRING
    "The video site's watch-page address up to and including 'v='")
set(BRACKENFOLD_DONATION_URL
    "https://localhost:8443/campaign/safeguarding-vietnam-s-biodiversity-with-us?#/story" CACHE STRING
    "The donation campaign page")
set(BRACKENFOLD_ADMIN_USER_ID "" CACHE STRING
    "User id of the administrator who may edit accessory placements (empty: nobody)")
set(BRACKENFOLD_CA_CERT "" CACHE FILEPATH
    "PEM file of the certificate authority the game trusts for the backend, besides the system's")

set(BRACKENFOLD_CA_CERT_PEM "")
if(BRACKENFOLD_CA_CERT)
  if(NOT EXISTS "${BRACKENFOLD_CA_CERT}")
    message(FATAL_ERROR "BRACKENFOLD_CA_CERT names a file that does not exist: ${BRACKENFOLD_CA_CERT}")
  endif()
  file(READ "${BRACKENFOLD_CA_CERT}" BRACKENFOLD_CA_CERT_PEM)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BRACKENFOLD_CA_CERT}")
endif()

configure_file("${CMAKE_CURRENT_LIST_DIR}/deployment_settings.h.in"
               "${CMAKE_BINARY_DIR}/generated/deployment_settings.h" @ONLY)
add_library(brackenfold-deployment INTERFACE)
target_include_directories(brackenfold-deployment INTERFACE "${CMAKE_BINARY_DIR}/generated")
