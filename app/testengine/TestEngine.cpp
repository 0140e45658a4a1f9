// A stand-in for the engine, run by the driver's tests and benchmark. Each
// argument of the form --action=value is one step, done in order; every
// other argument is ignored (and can be recorded with --args).
//
//   --out=T / --err=T      T and a line feed on stdout / stderr
//   --outcr=T / --outcrlf=T  T ended by "\r" / "\r\n" on stdout
//   --outraw=T / --errraw=T  T without a line end
//   --outlen=N / --errlen=N  one line of N 'x' characters
//   --errlines=N           N lines "|Error>>> line <i>" on stderr
//   --times=N:MS           N lines "|Time>>> <i>" on stdout, MS apart
//   --warnings=N:MS        N lines "|Warning>>> tick <i>" on stderr, MS apart
//   --sleep=MS             sleep
//   --args=FILE            write every argument (NUL-terminated) to FILE
//   --touch=FILE           create FILE (tells a test a step was reached)
//   --await=FILE           wait until FILE exists (at most 60 s)
//   --ignore=SIG           ignore signal SIG
//   --die=SIG              die from signal SIG
//   --idle                 sleep until killed
//   --exit=CODE            exit with CODE (0 when the steps run out)
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void Write(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void SleepMs(long ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// "N:MS": N lines `prefix` + <i> on `fd`, MS apart.
void Ticks(int fd, const std::string& value, const std::string& prefix)
{
    const long count = std::stol(value);
    const long gap = std::stol(value.substr(value.find(':') + 1));
    for (long n = 1; n <= count; ++n) {
        Write(fd, prefix + std::to_string(n) + "\n");
        SleepMs(gap);
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0)
            continue;
        const size_t eq = arg.find('=');
        const std::string action = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);

        if (action == "out") Write(1, value + "\n");
        else if (action == "err") Write(2, value + "\n");
        else if (action == "outcr") Write(1, value + "\r");
        else if (action == "outcrlf") Write(1, value + "\r\n");
        else if (action == "outraw") Write(1, value);
        else if (action == "errraw") Write(2, value);
        else if (action == "outlen") Write(1, std::string(std::stoul(value), 'x') + "\n");
        else if (action == "errlen") Write(2, std::string(std::stoul(value), 'x') + "\n");
        else if (action == "errlines") {
            for (long n = 1; n <= std::stol(value); ++n)
                Write(2, "|Error>>> line " + std::to_string(n) + "\n");
        } else if (action == "times") Ticks(1, value, "|Time>>> ");
        else if (action == "warnings") Ticks(2, value, "|Warning>>> tick ");
        else if (action == "sleep") SleepMs(std::stol(value));
        else if (action == "args") {
            std::ofstream out(value, std::ios::binary);
            for (int a = 0; a < argc; ++a)
                out << argv[a] << '\0';
        } else if (action == "touch") std::ofstream(value).put('1');
        else if (action == "await") {
            for (int waited = 0; !Exists(value) && waited < 60000; waited += 2)
                SleepMs(2);
        } else if (action == "ignore") std::signal(std::stoi(value), SIG_IGN);
        else if (action == "die") {
            std::signal(std::stoi(value), SIG_DFL);
            raise(std::stoi(value));
            SleepMs(5000);
        } else if (action == "idle") {
            for (;;)
                pause();
        } else if (action == "exit") return std::atoi(value.c_str());
    }
    return 0;
}
