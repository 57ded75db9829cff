# Writes the site's service worker: its file list, and a version made from their contents.
# cmake -DSITE=DIR -DTEMPLATE=FILE -DOUT=FILE -DFILES="a|b|c" -P site_worker.cmake
string(REPLACE "|" ";" names "${FILES}")
set(sums "")
set(quoted "")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} sum)
  string(APPEND sums "${name} ${sum}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 all "${sums}")
string(SUBSTRING ${all} 0 16 ZORB_SITE_VERSION)
list(JOIN quoted ", " ZORB_SITE_FILES)
configure_file(${TEMPLATE} ${OUT} @ONLY)
