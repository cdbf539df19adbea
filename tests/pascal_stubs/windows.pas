{ Declarations only: lets generated programs be compiled in tests. }
unit Windows;

interface

procedure make_window(x1, y1, x2, y2, f, b : Integer);
procedure remove_window;
procedure Init_Windows;
procedure fwrite(col, row, attr : Integer; s : string);
procedure setcurs(n : Integer);
procedure cls;
function Color_Monitor : boolean;
function spaces(n : Integer) : string;
function Strings(n : Integer; c : char) : string;
function uppercase(s : string) : string;
function exist(name : string) : boolean;
procedure exec(name : string);
function yes : boolean;
function yyes : boolean;
procedure beep;

implementation

procedure make_window(x1, y1, x2, y2, f, b : Integer); begin end;
procedure remove_window; begin end;
procedure Init_Windows; begin end;
procedure fwrite(col, row, attr : Integer; s : string); begin end;
procedure setcurs(n : Integer); begin end;
procedure cls; begin end;
function Color_Monitor : boolean; begin Color_Monitor := true end;
function spaces(n : Integer) : string; begin spaces := '' end;
function Strings(n : Integer; c : char) : string; begin Strings := '' end;
function uppercase(s : string) : string; begin uppercase := s end;
function exist(name : string) : boolean; begin exist := false end;
procedure exec(name : string); begin end;
function yes : boolean; begin yes := false end;
function yyes : boolean; begin yyes := false end;
procedure beep; begin end;

end.
