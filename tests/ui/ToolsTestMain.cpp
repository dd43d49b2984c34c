// Runs the Tools windows' test classes in one program.
#include <QApplication>

int runSettingsDialogTest(int argc, char** argv);
int runPackageCommandsTest(int argc, char** argv);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int failed = runSettingsDialogTest(argc, argv);
  failed += runPackageCommandsTest(argc, argv);
  return failed;
}
