// The program. The game shell is not built yet: the program says what it is and ends.
#include <cstdio>

int main()
{
    std::printf("Chicane, a touring-car racing simulation.\n"
                "This build holds the foundation libraries only; the game shell comes next.\n");
    return 0;
}
