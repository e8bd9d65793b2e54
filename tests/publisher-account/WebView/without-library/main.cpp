// A stand-in for the page's program on a system without the web engine's
// libraries: it links a library the system's loader never finds, so the
// loader refuses it before it runs (status 127), as it refuses the real
// program when those libraries are missing.
extern "C" int marmotGoneLibraryValue();

int main()
{
    return marmotGoneLibraryValue();
}
