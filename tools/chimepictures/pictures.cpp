// The clock pictures' resource library: the pictures themselves are its resources.
namespace tolvane::chimes {
int chimePicturesLinked = 1;
}
