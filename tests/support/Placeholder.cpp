// The test support library; TestWorld lives beside this file.
