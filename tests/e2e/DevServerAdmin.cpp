/*
 * Reaches a running dev server from the test in two ways: an HTTP POST to its admin port on
 * loopback, and short Node scripts that open its SQLite file through better-sqlite3. Port, token
 * and database path are read from the given DevServer on each call, so nothing is kept between
 * calls. The scripts run from the server directory because require looks the module up from there.
 */
#include "DevServerAdmin.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>

long PostToAdmin(const DevServer& server, const std::string& route, const nlohmann::json& body) {
    const std::string uri =
        "http://127.0.0.1:" + std::to_string(server.settings()["server"].value("adminPort", 0)) + route;
    const std::string text = body.dump();
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    const std::string bearer =
        "Authorization: Bearer " + server.settings()["server"].value("adminToken", std::string());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, bearer.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, uri.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Setting this field also turns the request into a POST. libcurl keeps only the pointer, so
    // text must live until the transfer is done.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Without a callback libcurl would print the answer to stdout; returning the full size tells
    // it that everything was consumed.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

nlohmann::json QueryDatabase(const DevServer& server, const std::string& sql,
                             const std::vector<std::string>& params) {
    std::string command =
        "cd '" + std::string(PW_SOURCE_DIR) +
        "/server' && node -e \"const D=require('better-sqlite3');const d=new D(process.argv[1]);"
        "const s=d.prepare(process.argv[2]);const p=process.argv.slice(3);"
        "console.log(JSON.stringify(s.reader?s.all(...p):(s.run(...p),[])));\" '" +
        server.databasePath() + "' '" + sql + "'";
    for (const auto& p : params) command += " '" + p + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, pipe)) out += buf;
        pclose(pipe);
    }
    // With exceptions off, empty or broken output yields a discarded value, which callers can test
    // with is_discarded().
    return nlohmann::json::parse(out, nullptr, false);
}

// For {"win":3,"xp":60} the script prepares "UPDATE users SET win=?,xp=? WHERE name=?" and binds
// 3, 60 and the name. The result reflects the exit status of node, not the number of rows changed.
bool SetStanding(const DevServer& server, const std::string& name, const nlohmann::json& numbers) {
    // The columns come from the test itself; the values go in as parameters.
    const std::string script =
        "const D=require('better-sqlite3');const d=new D(process.argv[1]);"
        "const n=JSON.parse(process.argv[2]);const c=Object.keys(n);"
        "d.prepare('UPDATE users SET '+c.map(k=>k+'=?').join(',')+' WHERE name=?')"
        ".run(...c.map(k=>n[k]),process.argv[3]);";
    const std::string command = "cd '" + std::string(PW_SOURCE_DIR) + "/server' && node -e \"" + script +
                                "\" '" + server.databasePath() + "' '" + numbers.dump() + "' '" + name + "'";
    return std::system(command.c_str()) == 0;
}
