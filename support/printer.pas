{ Unit Printer of the generated programs: the printer text file lst.
  Unit Windows makes it the library's printer (windows_printer.inc), which
  opens its target only when a line is printed.  Nothing is opened here:
  a spool file of the program's start, in a folder that every user can
  write, would be a name that another user can have placed a link at. }
{$mode fpc}
unit Printer;

interface

var
  lst: Text;

implementation

{ A print job still open at the end goes out whole. }
finalization
  {$I-}
  Close(lst);
  {$I+}
  if IOResult <> 0 then ;
end.
