# cmake -DSQLITE3=<sqlite3> -DOUT=<geo.db> -DINPUTS=<file;...> -P BuildGeoDb.cmake
#
# One row per postal code: the first place listed for a code wins. Codes of
# Germany come before those of Austria and Switzerland, whose four-digit
# codes overlap. A temporary file keeps a failed run from leaving a
# half-filled geo.db behind.
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
set(tmp ${OUT}.tmp)
set(script ${OUT}.sql)
file(REMOVE ${tmp})
file(WRITE ${script} [=[
CREATE TABLE "geodata" ("postalcode" TEXT PRIMARY KEY NOT NULL, "lat" REAL NOT NULL, "lon" REAL NOT NULL);
CREATE TABLE "raw" ("country", "postalcode", "lat", "lon");
CREATE TABLE "csv" ("country", "postalcode", "place", "state", "state_code", "province", "province_code", "community", "community_code", "lat", "lon");
CREATE TABLE "dump" ("country", "postalcode", "place", "admin1", "code1", "admin2", "code2", "admin3", "code3", "lat", "lon", "accuracy");
]=])
foreach(input ${INPUTS})
  if(input MATCHES "\\.csv$")
    # Comma-separated with a header line and quoted fields.
    file(APPEND ${script}
      ".import --csv --skip 1 '${input}' csv\n"
      "INSERT INTO \"raw\" SELECT \"country\", \"postalcode\", \"lat\", \"lon\" FROM \"csv\" ORDER BY rowid;\n"
      "DELETE FROM \"csv\";\n")
  else()
    # The GeoNames dump: tab-separated, no header, no quoting.
    file(APPEND ${script}
      ".mode ascii\n"
      ".separator \"\\t\" \"\\n\"\n"
      ".import '${input}' dump\n"
      "INSERT INTO \"raw\" SELECT \"country\", \"postalcode\", \"lat\", \"lon\" FROM \"dump\" ORDER BY rowid;\n"
      "DELETE FROM \"dump\";\n")
  endif()
endforeach()
file(APPEND ${script} [=[
INSERT OR IGNORE INTO "geodata"
  SELECT trim("postalcode"), CAST("lat" AS REAL), CAST("lon" AS REAL) FROM "raw"
  WHERE "country" IN ('DE', 'AT', 'CH') AND trim("postalcode") <> '' AND trim("lat") <> '' AND trim("lon") <> ''
  ORDER BY CASE "country" WHEN 'DE' THEN 0 WHEN 'AT' THEN 1 ELSE 2 END, rowid;
DROP TABLE "raw";
DROP TABLE "csv";
DROP TABLE "dump";
VACUUM;
]=])
execute_process(COMMAND ${SQLITE3} -bail ${tmp} INPUT_FILE ${script} RESULT_VARIABLE rc)
file(REMOVE ${script})
if(NOT rc EQUAL 0)
  file(REMOVE ${tmp})
  message(FATAL_ERROR "geo.db could not be built (sqlite3 answered ${rc})")
endif()
file(RENAME ${tmp} ${OUT})
