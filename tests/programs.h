// Running programs from the tests without a shell, and pages rendered with ImageMagick.
#ifndef ZALDORIN_TEST_PROGRAMS_H
#define ZALDORIN_TEST_PROGRAMS_H

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace zaldorin_test {

struct ProgramOutcome {
    bool exited = false;  // false when killed by a signal or never started
    int code = -1;
    std::string out;
    std::string err;

    bool Succeeded() const { return exited && code == 0; }
};

// A variable of the child's environment: set to `value`, or taken out when it is null.
struct EnvSetting {
    std::string name;
    const char* value;
};

// Runs `args` with no shell (a name without a slash is looked up on PATH), with this process's
// environment changed as `env` says; both streams are read whole.
inline ProgramOutcome Execute(const std::vector<std::string>& args,
                              const std::vector<EnvSetting>& env = {}) {
    ProgramOutcome outcome;
    if (args.empty()) return outcome;
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        bool changed = false;
        for (const EnvSetting& setting : env)
            changed |= std::strncmp(*e, (setting.name + "=").c_str(), setting.name.size() + 1) == 0;
        if (!changed) vars.emplace_back(*e);
    }
    for (const EnvSetting& setting : env)
        if (setting.value != nullptr) vars.push_back(setting.name + "=" + setting.value);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : vars) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return outcome;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // Both streams at once, so a full stderr pipe cannot stall the child.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open_count = 2;
    while (spawned == 0 && open_count > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

// ImageMagick's convert, as the build found it, on `args`.
inline ProgramOutcome Convert(const std::vector<std::string>& args) {
    std::vector<std::string> command = {ZALDORIN_CONVERT};
    command.insert(command.end(), args.begin(), args.end());
    return Execute(command);
}

// A PDF whose pages are the images, unchanged (img2pdf embeds a PNG's or JPEG's data as it is).
inline ProgramOutcome Img2Pdf(const std::vector<std::string>& images, const std::string& pdf) {
    std::vector<std::string> command = {"img2pdf"};
    command.insert(command.end(), images.begin(), images.end());
    command.insert(command.end(), {"-o", pdf});
    return Execute(command);
}

// qpdf on `args`: pages put together from several PDFs, or a PDF encrypted.
inline ProgramOutcome Qpdf(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"qpdf"};
    command.insert(command.end(), args.begin(), args.end());
    return Execute(command);
}

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kDejaVuSerif[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char kNimbusRoman[] = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";

// Black text on white, set by ImageMagick at a resolution, then laid out and stored as `after`
// says.
struct TextPage {
    int density = 300;
    std::vector<std::string> settings;  // before the colours, e.g. a caption's width
    std::string font = kDejaVuSans;
    int pointsize = 12;
    std::string kind = "label";      // or "caption", which wraps
    std::vector<std::string> lines;  // a label's lines
    std::vector<std::string> after;  // borders, noise, colour space, depth
};

// The page rendered to `path`; the format follows its name.
inline ProgramOutcome Render(const TextPage& page, const std::string& path) {
    std::string text;
    for (const std::string& line : page.lines) text += (text.empty() ? "" : "\\n") + line;
    std::vector<std::string> args = {"-density", std::to_string(page.density), "-units",
                                     "PixelsPerInch"};
    args.insert(args.end(), page.settings.begin(), page.settings.end());
    const std::string text_args[] = {"-background",
                                     "white",
                                     "-fill",
                                     "black",
                                     "-font",
                                     page.font,
                                     "-pointsize",
                                     std::to_string(page.pointsize),
                                     page.kind + ":" + text};
    args.insert(args.end(), std::begin(text_args), std::end(text_args));
    args.insert(args.end(), page.after.begin(), page.after.end());
    args.push_back(path);
    return Convert(args);
}

}  // namespace zaldorin_test

#endif
