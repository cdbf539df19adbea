{ Declarations only: lets generated programs be compiled in tests. }
unit EditLn;

interface

type
   CharSet = set of char;

const
   UpKey = #200;
   DownKey = #208;
   Tab = #9;

procedure EditLine(var s : OpenString; len, x, y : Integer; legal, term : CharSet; var tc : char);
procedure getintval(var v : Integer; x, y : Integer; var up, q : boolean);
procedure getrealval(var v : real; x, y : Integer; var up, q : boolean);
function match(criterion, value : string) : boolean;

implementation

procedure EditLine(var s : OpenString; len, x, y : Integer; legal, term : CharSet; var tc : char);
begin end;
procedure getintval(var v : Integer; x, y : Integer; var up, q : boolean); begin end;
procedure getrealval(var v : real; x, y : Integer; var up, q : boolean); begin end;
function match(criterion, value : string) : boolean; begin match := true end;

end.
