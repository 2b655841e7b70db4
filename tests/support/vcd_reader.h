// A small reader of Value Change Dump files, enough to check what the
// program writes: the header's sections, the scopes and wires, and every
// value change with its time. Anything it does not expect is an error.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct VcdWire {
    std::string scope;
    std::string name;
    int width = 0;
};

struct VcdFile {
    std::string error;                            // empty when the file read well
    std::map<std::string, std::string> sections;  // "$date" -> its text, blanks collapsed
    std::map<std::string, VcdWire> wires;         // by identifier
    std::vector<std::string> scopes;              // in the file's order
    std::vector<std::int64_t> times;              // every #time, in order
    // Per identifier: (time, value) in the file's order; $dumpvars included.
    std::map<std::string, std::vector<std::pair<std::int64_t, char>>> changes;

    // The identifier of the wire `name` in `scope`; empty if none.
    std::string Id(const std::string& scope, const std::string& name) const
    {
        for (const auto& [id, wire] : wires) {
            if (wire.scope == scope && wire.name == name) return id;
        }
        return {};
    }
    // The value a wire has after every change at or before `time`; '?' before its first.
    char ValueAt(const std::string& id, std::int64_t time) const
    {
        char value = '?';
        const auto found = changes.find(id);
        if (found == changes.end()) return value;
        for (const auto& [at, v] : found->second) {
            if (at > time) break;
            value = v;
        }
        return value;
    }
};

inline VcdFile ReadVcd(const std::string& text)
{
    VcdFile file;
    std::istringstream in(text);
    std::string token;
    std::vector<std::string> scope;
    bool definitions = true;
    std::int64_t time = -1;
    const auto fail = [&file](const std::string& why) {
        if (file.error.empty()) file.error = why;
    };
    while (in >> token) {
        if (definitions) {
            if (token == "$date" || token == "$version" || token == "$comment" ||
                token == "$timescale") {
                std::string body, word;
                while (in >> word && word != "$end") body += (body.empty() ? "" : " ") + word;
                if (word != "$end") fail("unterminated " + token);
                file.sections[token] = body;
            } else if (token == "$scope") {
                std::string kind, name, end;
                in >> kind >> name >> end;
                if (end != "$end") fail("bad $scope");
                scope.push_back(name);
                file.scopes.push_back(name);
            } else if (token == "$upscope") {
                std::string end;
                in >> end;
                if (end != "$end" || scope.empty()) fail("bad $upscope");
                if (!scope.empty()) scope.pop_back();
            } else if (token == "$var") {
                std::string kind, id, name, end;
                int width = 0;
                in >> kind >> width >> id >> name >> end;
                if (end != "$end" || kind != "wire" || scope.empty()) fail("bad $var " + name);
                if (file.wires.count(id)) fail("identifier used twice: " + id);
                file.wires[id] = {scope.empty() ? "" : scope.back(), name, width};
            } else if (token == "$enddefinitions") {
                std::string end;
                in >> end;
                if (end != "$end" || !scope.empty()) fail("bad $enddefinitions");
                definitions = false;
            } else {
                fail("unexpected in the header: " + token);
            }
            continue;
        }
        if (token[0] == '#') {
            const std::int64_t next = std::stoll(token.substr(1));
            if (next <= time) fail("time does not grow: " + token);
            time = next;
            file.times.push_back(time);
        } else if (token == "$dumpvars" || token == "$end") {
            // the initial values are ordinary changes at the first time
        } else if (std::string("01xXzZ").find(token[0]) != std::string::npos) {
            const std::string id = token.substr(1);
            if (!file.wires.count(id)) fail("undeclared identifier: " + id);
            if (time < 0) fail("a value before any time");
            file.changes[id].push_back({time, token[0]});
        } else {
            fail("unexpected: " + token);
        }
    }
    if (definitions) fail("no $enddefinitions");
    return file;
}
