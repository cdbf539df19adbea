Program Sort;
uses CRT, DSort;
type
   NameString = String[25];
   String150 = String[150];
   String80  = String[80];
   String75  = String[75];
   String65  = String[65];
   String60  = String[60];
   String50  = String[50];
   String40  = String[40];
   String30  = String[30];
   String25  = String[25];
   String20  = String[20];
   String15  = String[15];
   String12  = String[12];
   String10  = String[10];
   String6   = String[6];
   String5   = String[5];
   String4   = String[4];
   String3   = String[3];
   String2   = String[2];
   String1   = String[1];
   CustRec = Record
   name : String20;
   qty : Integer;
   count : Integer;
end;

CustFileType = file of CustRec;
var
CustFileIn,
CustFileOut : CustFileType;
Customer : CustRec;
Results  : Integer;
TempFile : Text;

procedure Beep;
begin
Sound(220);
Delay(200);
NoSound;
end; { Beep }

procedure OpenFile(var f : CustFileType; Name : NameString);
{ Display welcome screen, open data file }
begin
  ClrScr;
  Writeln('Sorting...');
  Writeln;
  Writeln('Opening data file');
  Assign(f,'TALLY.DAT');
  {$I-}
  Reset(f);
  {$I+}
  if IOresult <> 0 then
  begin
    Beep;
    Writeln('  ÄÄ Cannot find TALLY.DAT');
    Halt;                                { abort program }
  end;
end; { OpenFile }

{$F+} { Force far calls.  Necessary for Turbo Sort to call the 3 }
      { user routines. }
procedure ReadCustRecs;
{ The input routine: the sort calls it once, and it hands every record
  of the data file to the sort with one DsortRelease call per record.
  The sort calls it through a pointer, so it must stay a far procedure
  without parameters. }
var
  rec : Integer;   { # of records read from data file }
begin
  rec := 0;
  Writeln;
  Writeln('Input routine ÄÄ sending ', FileSize(CustFileIn),
          ' records to sort:');
  repeat
    rec := rec + 1; GoToXY(5,7);
    Write(rec:6);
    Read(CustFileIn,Customer);
    DsortRelease(Customer);
  until EOF(CustFIleIn);
  Writeln;
  Writeln;
  Writeln('Done with input ÄÄ sorting ',
           FileSize(CustFileIn), ' records . . .');
end; { ReadCustRecs }

function LowerCustomer(var FirstCust, SecondCust : CustRec) : boolean;
{ The sort order: true when FirstCust sorts lower than SecondCust,
  judged by the fields compared below.  Change the comparison to sort
  by other fields.
  The sort calls it as a far boolean function with two var parameters
  of the record type.
  It is called many times for every record, so keep it short and
  quick. }
begin
  LowerCustomer := FirstCust.name < SecondCust.name ;  { define sort order }
end; { LowerCustomer }

procedure DisplayCustRecs;
var
  i : Integer;
  CustFileOut : CustFileType;
begin
  Writeln('Rewriting file . . .');
  Assign(CustFileOut,'TALLY.DAT');
  Rewrite(CustFileOut);
  repeat
    DsortReturn(Customer);
    with Customer do
    begin
       GoToXY(5,12);
       Write(FilePos(CustFileOut):6);
       Write(CustFileOut,Customer);
    end; { with }
  until DsortEOS;
  Close(CustFileOut);
end; { DisplayCustRecs }

{$F-} { Use near calls }
procedure DisplayResults(results : Integer);
begin
  Writeln;
  Writeln;
  case Results of                         { display sort results     }
     0 : Writeln('Done with sort.');
     3 : Writeln('Error:  not enough memory to sort');
     8 : Writeln('Error:  illegal item length.');
    10 : Writeln('Error:  disk full or disk write error.');
    11 : Writeln('Error:  disk error during read.');
    12 : Writeln('Error:  directory full or invalid path name');
  end;
end; { DisplayResults }

begin { program body }
  OpenFile(CustFileIn,'TALLY.DAT'); { open data file to sort   }
  Results := LTurboSort(SizeOf(CustRec), @ReadCustRecs,
                       @LowerCustomer, @DisplayCustRecs);
  DisplayResults(Results);                { display sort results     }
end.
