// The chime sounds' resource library: the sounds themselves are its resources.
namespace tolvane::chimes {
int chimeSoundsLinked = 1;
}
