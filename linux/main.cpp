// Process entry of the client on Linux.
#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("marmot-client: no application is wired in yet\n");
    return 0;
}
