// A small promotion server for playing and testing: serves the two lists and the pictures of a
// promotion folder on loopback. In the lists, "{server}" stands for this server's own address,
// so the picture addresses point back at it whatever port it got.
//
//   promo_server --folder DIR [--port N] [--port-file FILE] [--slow-ms N]
//
// Port 0 (the default) takes a free port; the address is printed on standard output and, with
// --port-file, the port number is written there once the server is listening.
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace {

const char* kListDir = "/tarnworks_extra/universal/";

bool readFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, portFile, host = "127.0.0.1";
    int port = 0, slowMs = 0;
    CLI::App cli{"Serves a promotion folder: the exit list, the promotion list and their pictures"};
    cli.add_option("--folder", folder, "The promotion folder")
        ->required()
        ->check(CLI::ExistingDirectory);
    cli.add_option("--port", port, "Port to listen on (0: a free one)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--port-file", portFile, "Write the port number here once listening");
    cli.add_option("--slow-ms", slowMs,
                   "Send every answer in small pieces, waiting this long between them")
        ->check(CLI::Range(0, 10000));
    CLI11_PARSE(cli, argc, argv);

    httplib::Server server;
    auto base = std::make_shared<std::string>();

    auto send = [slowMs](httplib::Response& res, std::string body, const char* type) {
        if (slowMs <= 0) {
            res.set_content(std::move(body), type);
            return;
        }
        auto data = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(
            data->size(), type,
            [data, slowMs](size_t offset, size_t length, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
                const size_t n = std::min<size_t>(length, 1024);
                sink.write(data->data() + offset, n);
                return true;
            });
    };

    auto list = [&, base](const std::string& name) {
        return [&, base, name](const httplib::Request&, httplib::Response& res) {
            std::string text;
            if (!readFile(folder + "/" + name, text)) {
                res.status = 404;
                return;
            }
            replaceAll(text, "{server}", *base);
            send(res, text, "text/plain");
        };
    };
    server.Get(std::string(kListDir) + "back_exit.xml", list("back_exit.xml"));
    server.Get(std::string(kListDir) + "start_universal_landscape.txt",
               list("start_universal_landscape.txt"));
    // Pictures by plain name only: nothing outside the folder can be asked for.
    server.Get(R"(/tarnworks_extra/universal/([A-Za-z0-9_-]+\.png))",
               [&](const httplib::Request& req, httplib::Response& res) {
                   std::string data;
                   if (!readFile(folder + "/" + req.matches[1].str(), data)) {
                       res.status = 404;
                       return;
                   }
                   send(res, data, "image/png");
               });
    server.Get("/privacy.html", [&](const httplib::Request&, httplib::Response& res) {
        std::string page;
        if (!readFile(folder + "/privacy.html", page)) {
            res.status = 404;
            return;
        }
        res.set_content(page, "text/html; charset=utf-8");
    });

    if (port == 0)
        port = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, port))
        port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "promo_server: cannot listen on %s\n", host.c_str());
        return 1;
    }
    *base = "http://" + host + ":" + std::to_string(port);
    std::printf("promo_server: serving %s at %s\n", folder.c_str(), base->c_str());
    std::fflush(stdout);
    if (!portFile.empty()) {
        // The socket listens already: a test that reads the port may connect at once.
        const std::string tmp = portFile + ".tmp";
        if (std::FILE* f = std::fopen(tmp.c_str(), "w")) {
            std::fprintf(f, "%d\n", port);
            std::fclose(f);
            std::rename(tmp.c_str(), portFile.c_str());
        }
    }
    const bool ok = server.listen_after_bind();
    return ok ? 0 : 1;
}
