#include "mainwindow/jobs.h"

#include "mainwindow/form1.h"

void Register_Jobs(Form1& form) {
  (void)form;
}
