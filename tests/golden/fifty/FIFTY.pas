Program FIFTY;
{
   Written by TOLVAN6.EXE
   A menu-driven data entry program for one data file,
   generated from its screen design.
   Change the design and generate again rather than editing by hand.
}

Uses
   Dos,
   Crt,
   Printer,
   Windows,
   EditLn;

{$M 16000,0,0}
{$V-}

const
   filename  = 'FIFTY.DAT';
   keyfilename = 'FIFTY.TMP';
   prnfile   = 'FIFTY.PRN';
   setupfile = 'FIFTY.CNF';
   scratch  = 'SCRATCH.DAT';
   preset : String[5] = #24;
   expanded : String[5] = #31;
   normal : String[5] = #30;
   F10 = #68;
   F9 = #67;
   F8 = #66;
   F7 = #65;
   F6 = '@';     { IBM Function key codes    Fx }
   F5 = '?';
   F4 = '>';
   F3 = '=';
   F2 = '<';
   F1 = ';';

   arrow = #16;
   lf = #10; cr = #13; esc = #27;
   LegalChars : Set of Char = [#32..#122];
   Term       : Set of Char = [#13,#27,UpKey,DownKey,Tab];
   TC : Char = #13;

type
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

   Choices      = Array[1..12] of String25;

type
   recs = record
      fld01 : String20;
      fld02 : Integer;
      fld03 : real;
      fld04 : String5;
      fld05 : String10;
      fld06 : String20;
      fld07 : Integer;
      fld08 : real;
      fld09 : String5;
      fld10 : String10;
      fld11 : String20;
      fld12 : Integer;
      fld13 : Char;
      fld14 : String5;
      fld15 : String10;
      fld16 : String20;
      fld17 : Integer;
      fld18 : real;
      fld19 : String5;
      fld20 : String10;
      fld21 : String20;
      fld22 : Integer;
      fld23 : real;
      fld24 : String5;
      fld25 : String10;
      fld26 : String20;
      fld27 : Integer;
      fld28 : real;
      fld29 : String5;
      fld30 : String10;
      fld31 : String20;
      fld32 : Integer;
      fld33 : real;
      fld34 : String5;
      fld35 : String10;
      fld36 : String20;
      fld37 : Integer;
      fld38 : real;
      fld39 : String5;
      fld40 : String10;
      fld41 : String20;
      fld42 : Integer;
      fld43 : real;
      fld44 : String5;
      fld45 : String10;
      fld46 : String20;
      fld47 : Integer;
      fld48 : real;
      fld49 : String5;
      fld50 : String10;
   end;

trecs = record
   fString : String65;
end;

var
   zero1 : byte;
   SavedExitProc  : Pointer;   { Old ExitProc value }
   fString : String80;
   rec : recs;
   trec : trecs;
   d, tempfile : file of recs;
   helpfile : file of trecs;
   keyfile  : text;
   f, b, bar_color,
   wf1, wb1, wf2, wb2, lfg, lbg, pr,
   number, choice, x, pattern, fc,
   hf, hb, n : Integer;
   done, clockon : boolean;
   menu  : choices;
   SysPath, The_Date, The_Time,
   Title : String60;
   Temp, TempTime : String40;
   num : String10;
   AmPm, HiVid, LowVid : String5;
   compress, can : char;
   zero2 : byte;

{ -------------------------------------------------------- }
Procedure Main(Err:Integer); Forward;
Procedure Open_File; Forward;

{$I ERR.INC}

Procedure Init;
var
   i : Integer;

begin
      menu[1]  := ' EDIT RECORD';
      menu[2]  := ' ADD RECORD';
      menu[3]  := ' REPORT';
 with rec do
    begin  
       fld02  := 0;
       fld03  := 0;
       fld07  := 0;
       fld08  := 0;
       fld12  := 0;
       fld17  := 0;
       fld18  := 0;
       fld22  := 0;
       fld23  := 0;
       fld27  := 0;
       fld28  := 0;
       fld32  := 0;
       fld33  := 0;
       fld37  := 0;
       fld38  := 0;
       fld42  := 0;
       fld43  := 0;
       fld47  := 0;
       fld48  := 0;
    end;
end;

function empty:boolean;
var
   deleted : boolean;
begin
   deleted := true;
   with rec do
   begin
      if (fld01  <> ' ') and (fld01  <> '') then deleted := false;
      if (fld04  <> ' ') and (fld04  <> '') then deleted := false;
      if (fld05  <> ' ') and (fld05  <> '') then deleted := false;
      if (fld06  <> ' ') and (fld06  <> '') then deleted := false;
      if (fld09  <> ' ') and (fld09  <> '') then deleted := false;
      if (fld10  <> ' ') and (fld10  <> '') then deleted := false;
      if (fld11  <> ' ') and (fld11  <> '') then deleted := false;
      if (fld14  <> ' ') and (fld14  <> '') then deleted := false;
      if (fld15  <> ' ') and (fld15  <> '') then deleted := false;
      if (fld16  <> ' ') and (fld16  <> '') then deleted := false;
      if (fld19  <> ' ') and (fld19  <> '') then deleted := false;
      if (fld20  <> ' ') and (fld20  <> '') then deleted := false;
      if (fld21  <> ' ') and (fld21  <> '') then deleted := false;
      if (fld24  <> ' ') and (fld24  <> '') then deleted := false;
      if (fld25  <> ' ') and (fld25  <> '') then deleted := false;
      if (fld26  <> ' ') and (fld26  <> '') then deleted := false;
      if (fld29  <> ' ') and (fld29  <> '') then deleted := false;
      if (fld30  <> ' ') and (fld30  <> '') then deleted := false;
      if (fld31  <> ' ') and (fld31  <> '') then deleted := false;
      if (fld34  <> ' ') and (fld34  <> '') then deleted := false;
      if (fld35  <> ' ') and (fld35  <> '') then deleted := false;
      if (fld36  <> ' ') and (fld36  <> '') then deleted := false;
      if (fld39  <> ' ') and (fld39  <> '') then deleted := false;
      if (fld40  <> ' ') and (fld40  <> '') then deleted := false;
      if (fld41  <> ' ') and (fld41  <> '') then deleted := false;
      if (fld44  <> ' ') and (fld44  <> '') then deleted := false;
      if (fld45  <> ' ') and (fld45  <> '') then deleted := false;
      if (fld46  <> ' ') and (fld46  <> '') then deleted := false;
      if (fld49  <> ' ') and (fld49  <> '') then deleted := false;
      if (fld50  <> ' ') and (fld50  <> '') then deleted := false;
   end;
   empty := deleted;
end;
{$I IBMLIB1.INC}

procedure sort;
begin
   make_window(1,1,79,8,f,b);
   if not exist('FIFTYS.EXE') then
   begin
      Writeln(#7'Sort program FIFTYS.EXE not found...');
      delay(1000)
   end else
   begin
      write(' Sort in progress...');
      close(d);
      exec('FIFTYs.exe');
      reset(d)
   end;
   remove_window
end;
{$I IBMLIB2.INC}

procedure Query(Menu:choices;var answer:Integer);
{ Get cursor keystrokes and return with answer }
var

   input, ch : char;
   i , num, row, col : Integer;
begin
   num := 3;
   row := 1;
   col := 1;
   i := 0;
   bar_color := red;
   GoToXY(col,row+answer);
   textbackground(bar_color);
      write(arrow+Menu[answer],spaces(19-length(Menu[answer])));
   repeat
      clock;
      ch := ReadKey;
      if (ch = esc) and not keypressed then
      begin
         done := true;
         exit;
      end
      else done := false;
      if ch = #0 then
      begin
      input := ReadKey;
      if input in [F8,F9] then
      begin
         GoToXY(col,row+answer);
         if Color_Monitor then textbackground(b) else textbackground(black);
         write(' '+Menu[answer],spaces(19-length(Menu[answer])));
      end;
      case input of
         F1 : Help(1);
         F2 : setprn(compress,can);
         F3 : Get_Colors;
         F4 : clockon := not(clockon);
         F5 : begin
                 make_window(20,10,60,13,f,b);
                 write('Sort? (Y/N) ');
                 if yes then sort;
                 remove_window;
              end;
         F6 : begin
                 shrink(' ',' ');
                 display_size;
              end;
         F7 : backup;
         F8 : begin answer := 1; exit; end;
         F9 : begin answer := 2; exit; end;
      end;
      if not(clockon) then    fwrite(50,2,7*16+black,spaces(25));
      GoToXY(col,row+answer);
      if Color_Monitor then textbackground(b) else textbackground(black);
      write(' '+Menu[answer],spaces(19-length(Menu[answer])));
      case ord(input) of
         72 : answer := answer - 1;
         80 : answer := answer + 1;
      end;
      answer := 1 + (answer + num - 1) mod num;
      GoToXY(col,row+answer);
      textbackground(bar_color);
      write(arrow+Menu[answer],spaces(19-length(Menu[answer])));
      end;
   until ch = #13;
   if Color_Monitor then textbackground(f);
end;

procedure open_file;
begin
   assign(d,filename);
   if not exist(filename) then
   rewrite(d) else
   reset(d)
end;

{ -------------------------------------------------------- }
procedure display_edit_screen;
const
   title = 'Fifty fields';
var
   temp : String80;
   up,q : boolean;
begin
Make_Window(1,1,79,25,0,0);
cls;
   TextBackground(0);
      temp := Strings(77,#196);
      fwrite(1,3,9,temp);
      fwrite(1,23,9,temp);
      GoToXY(34,1);
      Writeln(title);
GoToXY(2,4);
write('Field 1:');
GoToXY(2,5);
write('Field 2:');
GoToXY(2,6);
write('Field 3:');
GoToXY(2,7);
write('Field 4:');
GoToXY(2,8);
write('Field 5:');
GoToXY(2,9);
write('Field 6:');
GoToXY(2,10);
write('Field 7:');
GoToXY(2,11);
write('Field 8:');
GoToXY(2,12);
write('Field 9:');
GoToXY(2,13);
write('Field 10:');
GoToXY(2,14);
write('Field 11:');
GoToXY(2,15);
write('Field 12:');
GoToXY(2,16);
write('Field 13:');
GoToXY(2,17);
write('Field 14:');
GoToXY(2,18);
write('Field 15:');
GoToXY(2,19);
write('Field 16:');
GoToXY(2,20);
write('Field 17:');
GoToXY(28,4);
write('Field 18:');
GoToXY(28,5);
write('Field 19:');
GoToXY(28,6);
write('Field 20:');
GoToXY(28,7);
write('Field 21:');
GoToXY(28,8);
write('Field 22:');
GoToXY(28,9);
write('Field 23:');
GoToXY(28,10);
write('Field 24:');
GoToXY(28,11);
write('Field 25:');
GoToXY(28,12);
write('Field 26:');
GoToXY(28,13);
write('Field 27:');
GoToXY(28,14);
write('Field 28:');
GoToXY(28,15);
write('Field 29:');
GoToXY(28,16);
write('Field 30:');
GoToXY(28,17);
write('Field 31:');
GoToXY(28,18);
write('Field 32:');
GoToXY(28,19);
write('Field 33:');
GoToXY(28,20);
write('Field 34:');
GoToXY(54,4);
write('Field 35:');
GoToXY(54,5);
write('Field 36:');
GoToXY(54,6);
write('Field 37:');
GoToXY(54,7);
write('Field 38:');
GoToXY(54,8);
write('Field 39:');
GoToXY(54,9);
write('Field 40:');
GoToXY(54,10);
write('Field 41:');
GoToXY(54,11);
write('Field 42:');
GoToXY(54,12);
write('Field 43:');
GoToXY(54,13);
write('Field 44:');
GoToXY(54,14);
write('Field 45:');
GoToXY(54,15);
write('Field 46:');
GoToXY(54,16);
write('Field 47:');
GoToXY(54,17);
write('Field 48:');
GoToXY(54,18);
write('Field 49:');
GoToXY(54,19);
write('Field 50:');
end;
 
procedure formulas;
{ Display computed formulas }
var
   i : Integer;
begin
   with rec do
   begin
      GoToXY(60,21);
      write(spaces(7));
      GoToXY(60,21);
      write(fld02*fld03:8:2);
      GoToXY(60,22);
      write(spaces(7));
      GoToXY(60,22);
      write(fld07+fld08);
   end;
end;

procedure clear_fields(ch:char);
var temp : String80;
begin
   textbackground(blue);
   temp := spaces(20);
   fwrite(11,4,31,temp);
   temp := spaces(7);
   fwrite(11,5,31,temp);
   temp := spaces(7);
   fwrite(11,6,31,temp);
   temp := spaces(5);
   fwrite(11,7,31,temp);
   temp := spaces(10);
   fwrite(11,8,31,temp);
   temp := spaces(20);
   fwrite(11,9,31,temp);
   temp := spaces(7);
   fwrite(11,10,31,temp);
   temp := spaces(7);
   fwrite(11,11,31,temp);
   temp := spaces(5);
   fwrite(11,12,31,temp);
   temp := spaces(10);
   fwrite(12,13,31,temp);
   temp := spaces(20);
   fwrite(12,14,31,temp);
   temp := spaces(7);
   fwrite(12,15,31,temp);
   temp := spaces(7);
   fwrite(12,16,31,temp);
   temp := spaces(5);
   fwrite(12,17,31,temp);
   temp := spaces(10);
   fwrite(12,18,31,temp);
   temp := spaces(20);
   fwrite(12,19,31,temp);
   temp := spaces(7);
   fwrite(12,20,31,temp);
   temp := spaces(7);
   fwrite(38,4,31,temp);
   temp := spaces(5);
   fwrite(38,5,31,temp);
   temp := spaces(10);
   fwrite(38,6,31,temp);
   temp := spaces(20);
   fwrite(38,7,31,temp);
   temp := spaces(7);
   fwrite(38,8,31,temp);
   temp := spaces(7);
   fwrite(38,9,31,temp);
   temp := spaces(5);
   fwrite(38,10,31,temp);
   temp := spaces(10);
   fwrite(38,11,31,temp);
   temp := spaces(20);
   fwrite(38,12,31,temp);
   temp := spaces(7);
   fwrite(38,13,31,temp);
   temp := spaces(7);
   fwrite(38,14,31,temp);
   temp := spaces(5);
   fwrite(38,15,31,temp);
   temp := spaces(10);
   fwrite(38,16,31,temp);
   temp := spaces(20);
   fwrite(38,17,31,temp);
   temp := spaces(7);
   fwrite(38,18,31,temp);
   temp := spaces(7);
   fwrite(38,19,31,temp);
   temp := spaces(5);
   fwrite(38,20,31,temp);
   temp := spaces(10);
   fwrite(64,4,31,temp);
   temp := spaces(20);
   fwrite(64,5,31,temp);
   temp := spaces(7);
   fwrite(64,6,31,temp);
   temp := spaces(7);
   fwrite(64,7,31,temp);
   temp := spaces(5);
   fwrite(64,8,31,temp);
   temp := spaces(10);
   fwrite(64,9,31,temp);
   temp := spaces(20);
   fwrite(64,10,31,temp);
   temp := spaces(7);
   fwrite(64,11,31,temp);
   temp := spaces(7);
   fwrite(64,12,31,temp);
   temp := spaces(5);
   fwrite(64,13,31,temp);
   temp := spaces(10);
   fwrite(64,14,31,temp);
   temp := spaces(20);
   fwrite(64,15,31,temp);
   temp := spaces(7);
   fwrite(64,16,31,temp);
   temp := spaces(7);
   fwrite(64,17,31,temp);
   temp := spaces(5);
   fwrite(64,18,31,temp);
   temp := spaces(10);
   fwrite(64,19,31,temp);
   temp := spaces(7);
   fwrite(60,21,31,temp);
   temp := spaces(7);
   fwrite(60,22,31,temp);
end;

procedure find(RecID:String80;var found:boolean);
{ Binary search procedure }
var
   mid, lo, hi, rec_count, i, n, counter  : Integer;
   key_search, collided    : boolean;
   ID : String10;

begin
   RecID := uppercase(RecID);
   rec_count := filesize(d);
   hi := rec_count;
   i := 0;
   lo := 0;
      key_search := false; found := false; collided := false;
      mid := (lo + hi) div 2;    { Calc first midpoint }
      if rec_count > 0 then      { Don't search if file is empty }
    repeat
       seek(d,MID);
       counter := mid;
       read(d,rec);
       ID := rec.fld20 ; ID := uppercase(ID);
           { Was there a collision between MID & LO or MID & HI? }
      if (lo = mid) OR (hi = mid) then collided := true;
      if match(RecID,ID) then  { Found it! }
      begin
          found := true;             { Set found flag... }
          key_search := true;        { ...and function value... }
      end
      else
      begin
          if RecID > ID then lo := mid
            else hi := mid;             { Halve the field }
          mid := (lo + hi) div 2;       { Recalc the midpoint }
      end;
    until collided or found;
    if not found then
    begin
       make_window(10,15,70,18,f,b);
       write(' Binary search failed. Attempting sequential search...');
       n := filesize(d);
       for i := n downto 1 do  { Search backwards sequentially }
       begin                   { Because new data is at the end }
          seek(d,i-1);         { Until the file is sorted. }
          read(d,rec);
          ID := rec.fld20 ; ID := uppercase(ID);
          if match(RecID,ID) then
          begin
             found := true;
             remove_window;
             exit
          end;
       end;
       remove_window;
   end;
end;


procedure display_data;
var
   rec_num, i : Integer;
   temp : String80;
   num : String5;

begin
   with rec do
   begin
      textbackground(blue);
        fwrite(11,4,b*16+f,fld01 );
         GoToXY(11,5);
         write(fld02 :5);
         GoToXY(11,6);
         write(fld03 :5:1);
        fwrite(11,7,b*16+f,fld04 );
        fwrite(11,8,b*16+f,fld05 );
        fwrite(11,9,b*16+f,fld06 );
         GoToXY(11,10);
         write(fld07 :5);
         GoToXY(11,11);
         write(fld08 :5:1);
        fwrite(11,12,b*16+f,fld09 );
        fwrite(12,13,b*16+f,fld10 );
        fwrite(12,14,b*16+f,fld11 );
         GoToXY(12,15);
         write(fld12 :5);
         GoToXY(12,16);
         write(fld13 :5);
        fwrite(12,17,b*16+f,fld14 );
        fwrite(12,18,b*16+f,fld15 );
        fwrite(12,19,b*16+f,fld16 );
         GoToXY(12,20);
         write(fld17 :5);
         GoToXY(38,4);
         write(fld18 :5:1);
        fwrite(38,5,b*16+f,fld19 );
        fwrite(38,6,b*16+f,fld20 );
        fwrite(38,7,b*16+f,fld21 );
         GoToXY(38,8);
         write(fld22 :5);
         GoToXY(38,9);
         write(fld23 :5:1);
        fwrite(38,10,b*16+f,fld24 );
        fwrite(38,11,b*16+f,fld25 );
        fwrite(38,12,b*16+f,fld26 );
         GoToXY(38,13);
         write(fld27 :5);
         GoToXY(38,14);
         write(fld28 :5:1);
        fwrite(38,15,b*16+f,fld29 );
        fwrite(38,16,b*16+f,fld30 );
        fwrite(38,17,b*16+f,fld31 );
         GoToXY(38,18);
         write(fld32 :5);
         GoToXY(38,19);
         write(fld33 :5:1);
        fwrite(38,20,b*16+f,fld34 );
        fwrite(64,4,b*16+f,fld35 );
        fwrite(64,5,b*16+f,fld36 );
         GoToXY(64,6);
         write(fld37 :5);
         GoToXY(64,7);
         write(fld38 :5:1);
        fwrite(64,8,b*16+f,fld39 );
        fwrite(64,9,b*16+f,fld40 );
        fwrite(64,10,b*16+f,fld41 );
         GoToXY(64,11);
         write(fld42 :5);
         GoToXY(64,12);
         write(fld43 :5:1);
        fwrite(64,13,b*16+f,fld44 );
        fwrite(64,14,b*16+f,fld45 );
        fwrite(64,15,b*16+f,fld46 );
         GoToXY(64,16);
         write(fld47 :5);
         GoToXY(64,17);
         write(fld48 :5:1);
        fwrite(64,18,b*16+f,fld49 );
        fwrite(64,19,b*16+f,fld50 );
   formulas;
   end;
end;

procedure format(var tamount:String10; b,e:Integer);
var
   num  : real;
   code : Integer;

begin
   val(tamount,num,code);
   if code = 0 then        { If a legal real number }
   str(num:b:e,tamount);   { Convert to fixed point format }
   tamount := spaces(7-length(tamount))+tamount
end;

procedure readchar(var ch:char;x,y:Integer);
begin
   GoToXY(x,y);
   Ch := ReadKey;
   write(ch);
end;

procedure key_personal_data(var modified:boolean);
{ Main input procedure }
label
 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,16,17,18,19,20,
21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,
42,43,44,45,46,47,48,49,50,EOD;

var
   add, up, q : boolean;
   temp, num : String10;

begin
   setcurs(7);
   fwrite(64,2,f,'Record ');
   str(filepos(d)+1:5,num);
   fwrite(72,2,f,num);
   with rec do
   begin
      if not modified then init;
 1:      EditLine(fld01 ,20,11,4,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
 2:      getintval(fld02 ,11,5,up,q);
   display_data; If Tc = UpKey then goto  1;
   If Tc = Esc then goto EOD;
 3:      getrealval(fld03 ,11,6,up,q);
   display_data; If Tc = UpKey then goto  2;
   If Tc = Esc then goto EOD;
 4:      EditLine(fld04 ,5,11,7,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto  3;
   If Tc = Esc then goto EOD;
 5:      EditLine(fld05 ,10,11,8,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto  4;
   If Tc = Esc then goto EOD;
 6:      EditLine(fld06 ,20,11,9,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto  5;
   If Tc = Esc then goto EOD;
 7:      getintval(fld07 ,11,10,up,q);
   display_data; If Tc = UpKey then goto  6;
   If Tc = Esc then goto EOD;
 8:      getrealval(fld08 ,11,11,up,q);
   display_data; If Tc = UpKey then goto  7;
   If Tc = Esc then goto EOD;
 9:      EditLine(fld09 ,5,11,12,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto  8;
   If Tc = Esc then goto EOD;
10:      EditLine(fld10 ,10,12,13,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto  9;
   If Tc = Esc then goto EOD;
11:      EditLine(fld11 ,20,12,14,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 10;
   If Tc = Esc then goto EOD;
12:      getintval(fld12 ,12,15,up,q);
   display_data; If Tc = UpKey then goto 11;
   If Tc = Esc then goto EOD;
13:      readchar(fld13 ,11,16);
   display_data; If Tc = UpKey then goto 12;
   If Tc = Esc then goto EOD;
14:      EditLine(fld14 ,5,12,17,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 13;
   If Tc = Esc then goto EOD;
15:      EditLine(fld15 ,10,12,18,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 14;
   If Tc = Esc then goto EOD;
16:      EditLine(fld16 ,20,12,19,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 15;
   If Tc = Esc then goto EOD;
17:      getintval(fld17 ,12,20,up,q);
   display_data; If Tc = UpKey then goto 16;
   If Tc = Esc then goto EOD;
18:      getrealval(fld18 ,38,4,up,q);
   display_data; If Tc = UpKey then goto 17;
   If Tc = Esc then goto EOD;
19:      EditLine(fld19 ,5,38,5,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 18;
   If Tc = Esc then goto EOD;
20:      EditLine(fld20 ,10,38,6,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 19;
   If Tc = Esc then goto EOD;
21:      EditLine(fld21 ,20,38,7,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 20;
   If Tc = Esc then goto EOD;
22:      getintval(fld22 ,38,8,up,q);
   display_data; If Tc = UpKey then goto 21;
   If Tc = Esc then goto EOD;
23:      getrealval(fld23 ,38,9,up,q);
   display_data; If Tc = UpKey then goto 22;
   If Tc = Esc then goto EOD;
24:      EditLine(fld24 ,5,38,10,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 23;
   If Tc = Esc then goto EOD;
25:      EditLine(fld25 ,10,38,11,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 24;
   If Tc = Esc then goto EOD;
26:      EditLine(fld26 ,20,38,12,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 25;
   If Tc = Esc then goto EOD;
27:      getintval(fld27 ,38,13,up,q);
   display_data; If Tc = UpKey then goto 26;
   If Tc = Esc then goto EOD;
28:      getrealval(fld28 ,38,14,up,q);
   display_data; If Tc = UpKey then goto 27;
   If Tc = Esc then goto EOD;
29:      EditLine(fld29 ,5,38,15,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto 28;
   If Tc = Esc then goto EOD;
30:      EditLine(fld30 ,10,38,16,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
31:      EditLine(fld31 ,20,38,17,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
32:      getintval(fld32 ,38,18,up,q);
   If Tc = Esc then goto EOD;
33:      getrealval(fld33 ,38,19,up,q);
   If Tc = Esc then goto EOD;
34:      EditLine(fld34 ,5,38,20,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
35:      EditLine(fld35 ,10,64,4,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
36:      EditLine(fld36 ,20,64,5,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
37:      getintval(fld37 ,64,6,up,q);
   If Tc = Esc then goto EOD;
38:      getrealval(fld38 ,64,7,up,q);
   If Tc = Esc then goto EOD;
39:      EditLine(fld39 ,5,64,8,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
40:      EditLine(fld40 ,10,64,9,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
41:      EditLine(fld41 ,20,64,10,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
42:      getintval(fld42 ,64,11,up,q);
   If Tc = Esc then goto EOD;
43:      getrealval(fld43 ,64,12,up,q);
   If Tc = Esc then goto EOD;
44:      EditLine(fld44 ,5,64,13,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
45:      EditLine(fld45 ,10,64,14,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
46:      EditLine(fld46 ,20,64,15,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
47:      getintval(fld47 ,64,16,up,q);
   If Tc = Esc then goto EOD;
48:      getrealval(fld48 ,64,17,up,q);
   If Tc = Esc then goto EOD;
49:      EditLine(fld49 ,5,64,18,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
50:      EditLine(fld50 ,10,64,19,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
EOD:
   formulas;
   end;
end;

{ -------------------------------------------------------- }
procedure change_record(key:String80; c:char; var modified:boolean);

var
   num : String5;
   rec_num, checknumber, i, row : Integer;
   q, up, add : boolean;
   tday, ttype, tamount, ret, act : String12;
   issued : String40;
   check : String80;
   temp : String80;
   edit : boolean;
   ch : char;

begin
   row := 18;
   modified := true;
   with rec do
   begin
      add  := false;
      edit := false;
      q := false;
      ret := '';
      act := '';
      tday := '';
      ttype := '';
      tamount := '';
      key_personal_data(modified);
   end;
end;
{ -------------------------------------------------------- }

procedure print_record(printer:boolean);
var
   l : Integer;

begin
   with rec do
   begin
      if printer then begin write(lst,normal); Writeln(lst); end;
      Writeln;
      if printer then Writeln(lst,fld01,spaces(22-length(fld01)));
      Writeln(fld01,spaces(22-length(fld01)));
      if printer then Writeln(lst,fld02:5);
      Writeln(fld02:5);
      if printer then Writeln(lst,fld03:5:1);
      Writeln(fld03:5:1);
      if printer then Writeln(lst,fld04,spaces(7-length(fld04)));
      Writeln(fld04,spaces(7-length(fld04)));
      if printer then Writeln(lst,fld05,spaces(12-length(fld05)));
      Writeln(fld05,spaces(12-length(fld05)));
      if printer then Writeln(lst,fld06,spaces(22-length(fld06)));
      Writeln(fld06,spaces(22-length(fld06)));
      if printer then Writeln(lst,fld07:5);
      Writeln(fld07:5);
      if printer then Writeln(lst,fld08:5:1);
      Writeln(fld08:5:1);
      if printer then Writeln(lst,fld09,spaces(7-length(fld09)));
      Writeln(fld09,spaces(7-length(fld09)));
      if printer then Writeln(lst,fld10,spaces(12-length(fld10)));
      Writeln(fld10,spaces(12-length(fld10)));
      if printer then Writeln(lst,fld11,spaces(22-length(fld11)));
      Writeln(fld11,spaces(22-length(fld11)));
      if printer then Writeln(lst,fld12:5);
      Writeln(fld12:5);
      if printer then Writeln(lst,fld13:5);
      Writeln(fld13:5);
      if printer then Writeln(lst,fld14,spaces(7-length(fld14)));
      Writeln(fld14,spaces(7-length(fld14)));
      if printer then Writeln(lst,fld15,spaces(12-length(fld15)));
      Writeln(fld15,spaces(12-length(fld15)));
      if printer then Writeln(lst,fld16,spaces(22-length(fld16)));
      Writeln(fld16,spaces(22-length(fld16)));
      if printer then Writeln(lst,fld17:5);
      Writeln(fld17:5);
      if printer then Writeln(lst,fld18:5:1);
      Writeln(fld18:5:1);
      if printer then Writeln(lst,fld19,spaces(7-length(fld19)));
      Writeln(fld19,spaces(7-length(fld19)));
      if printer then Writeln(lst,fld20,spaces(12-length(fld20)));
      Writeln(fld20,spaces(12-length(fld20)));
      if printer then Writeln(lst,fld21,spaces(22-length(fld21)));
      Writeln(fld21,spaces(22-length(fld21)));
      if printer then Writeln(lst,fld22:5);
      Writeln(fld22:5);
      if printer then Writeln(lst,fld23:5:1);
      Writeln(fld23:5:1);
      if printer then Writeln(lst,fld24,spaces(7-length(fld24)));
      Writeln(fld24,spaces(7-length(fld24)));
      if printer then Writeln(lst,fld25,spaces(12-length(fld25)));
      Writeln(fld25,spaces(12-length(fld25)));
      if printer then Writeln(lst,fld26,spaces(22-length(fld26)));
      Writeln(fld26,spaces(22-length(fld26)));
      if printer then Writeln(lst,fld27:5);
      Writeln(fld27:5);
      if printer then Writeln(lst,fld28:5:1);
      Writeln(fld28:5:1);
      if printer then Writeln(lst,fld29,spaces(7-length(fld29)));
      Writeln(fld29,spaces(7-length(fld29)));
      if printer then Writeln(lst,fld30,spaces(12-length(fld30)));
      Writeln(fld30,spaces(12-length(fld30)));
      if printer then Writeln(lst,fld31,spaces(22-length(fld31)));
      Writeln(fld31,spaces(22-length(fld31)));
      if printer then Writeln(lst,fld32:5);
      Writeln(fld32:5);
      if printer then Writeln(lst,fld33:5:1);
      Writeln(fld33:5:1);
      if printer then Writeln(lst,fld34,spaces(7-length(fld34)));
      Writeln(fld34,spaces(7-length(fld34)));
      if printer then Writeln(lst,fld35,spaces(12-length(fld35)));
      Writeln(fld35,spaces(12-length(fld35)));
      if printer then Writeln(lst,fld36,spaces(22-length(fld36)));
      Writeln(fld36,spaces(22-length(fld36)));
      if printer then Writeln(lst,fld37:5);
      Writeln(fld37:5);
      if printer then Writeln(lst,fld38:5:1);
      Writeln(fld38:5:1);
      if printer then Writeln(lst,fld39,spaces(7-length(fld39)));
      Writeln(fld39,spaces(7-length(fld39)));
      if printer then Writeln(lst,fld40,spaces(12-length(fld40)));
      Writeln(fld40,spaces(12-length(fld40)));
      if printer then Writeln(lst,fld41,spaces(22-length(fld41)));
      Writeln(fld41,spaces(22-length(fld41)));
      if printer then Writeln(lst,fld42:5);
      Writeln(fld42:5);
      if printer then Writeln(lst,fld43:5:1);
      Writeln(fld43:5:1);
      if printer then Writeln(lst,fld44,spaces(7-length(fld44)));
      Writeln(fld44,spaces(7-length(fld44)));
      if printer then Writeln(lst,fld45,spaces(12-length(fld45)));
      Writeln(fld45,spaces(12-length(fld45)));
      if printer then Writeln(lst,fld46,spaces(22-length(fld46)));
      Writeln(fld46,spaces(22-length(fld46)));
      if printer then Writeln(lst,fld47:5);
      Writeln(fld47:5);
      if printer then Writeln(lst,fld48:5:1);
      Writeln(fld48:5:1);
      if printer then Writeln(lst,fld49,spaces(7-length(fld49)));
      Writeln(fld49,spaces(7-length(fld49)));
      if printer then Writeln(lst,fld50,spaces(12-length(fld50)));
      Writeln(fld50,spaces(12-length(fld50)));
      if printer then Writeln(lst,fld02*fld03:8:2,'  ');
      Writeln(fld02*fld03:8:2,'  ');
      if printer then Writeln(lst,fld07+fld08,'  ');
      Writeln(fld07+fld08,'  ');
   end;
   if printer then Writeln(lst);
   Writeln;
end;

procedure edit;
var
   ID : String80;
   clr : String80;
   firstname, lastname, fname, lname : String15;
   num : String10;
   key : String80;
   recnum, i : Integer;
   ch : char;
   quit, found, up, q, modified : boolean;
   textfile : text;

begin
   recnum := 1;
   ID := '';
   clr := spaces(78);
   quit := false;
   modified := false;
   if filesize(d) = 0 then
   begin
      beep;
      exit
   end;
   display_edit_screen;
   clear_fields(#39);
   seek(d,recnum-1);
   read(d,rec);
   display_data;
   repeat;
      fwrite(64,2,f,'Record ');
      str(filepos(d):5,num);
      fwrite(72,2,f,num);
      fwrite(1,24,f,'<B>egin  <E>nd  <D>el  <F>ind  '+
      '<+>Forward  <->Back <C>hange  <P>rint  <ESC>');
      GoToXY(70,24);
      repeat
         GoToXY(1,23);
         Ch := ReadKey;
         ch := upcase(ch);
      until ch in ['A','B','C','D','E','N','+','-','F','P',F1,F2,F3,ESC];
   case(ch) of
   'B': begin
           recnum := 1;
           seek(d,recnum-1);
           read(d,rec);
           clear_fields(#32);
           display_data;
        end;
   'C': begin
           make_window(20,10,60,13,f,b);
           write('Change? (Y/N) ');
           repeat
              Ch := ReadKey;
              ch := upcase(ch);
           until ch in ['Y','N'];
           remove_window;
           if ch = 'Y' then
           begin
              modified := true;
              change_record(' ','C',modified);
              seek(d,recnum-1);
              write(d,rec)
           end;
        end;

   'D': begin
           make_window(10,10,70,13,f,b);
           write('Are you sure you want to delete this record? (Y/N) ');
           repeat until keypressed;
           remove_window;
           if yyes then
           begin
              init;
              seek(d,recnum-1);
              rec.fld01  := ' ';
              rec.fld04  := ' ';
              rec.fld05  := ' ';
              rec.fld06  := ' ';
              rec.fld09  := ' ';
              rec.fld10  := ' ';
              rec.fld11  := ' ';
              rec.fld14  := ' ';
              rec.fld15  := ' ';
              rec.fld16  := ' ';
              rec.fld19  := ' ';
              rec.fld20  := ' ';
              rec.fld21  := ' ';
              rec.fld24  := ' ';
              rec.fld25  := ' ';
              rec.fld26  := ' ';
              rec.fld29  := ' ';
              rec.fld30  := ' ';
              rec.fld31  := ' ';
              rec.fld34  := ' ';
              rec.fld35  := ' ';
              rec.fld36  := ' ';
              rec.fld39  := ' ';
              rec.fld40  := ' ';
              rec.fld41  := ' ';
              rec.fld44  := ' ';
              rec.fld45  := ' ';
              rec.fld46  := ' ';
              rec.fld49  := ' ';
              rec.fld50  := ' ';
              write(d,rec); { Write a space to all variables in record }
              clear_fields(#32)  { Clear screen fields }
           end;
        end;

   'E': begin
           seek(d,filesize(d)-1);
           read(d,rec);
           recnum := filepos(d);
           clear_fields(#32);
           display_data
        end;

   'P': begin
           print_record(true);
           remove_window;
           display_edit_screen;
           display_data
        end;

   '+': begin
           recnum := succ(recnum);
           if eof(d) then
           begin
              beep;
              make_window(20,10,60,13,f,b);
              write(' End of file reached.');
              delay(1000);
              remove_window;
              recnum := pred(recnum);
           end else
           begin
              seek(d,recnum-1);
              read(d,rec);
              clear_fields(#32);
              display_data
           end;
        end;
   '-': begin
           if recnum > 1 then recnum := pred(recnum);
           seek(d,recnum-1);
           read(d,rec);
           clear_fields(#32);
           display_data;
        end;

   'F': begin
           make_window(2,10,78,13,f,b);
           write('Field 20: ');
           EditLine(ID,10,wherex,wherey,LegalChars,Term,Tc);
           remove_window;
           find(ID,found);
           if found then
           begin
              recnum := filepos(d);
              seek(d,recnum-1);
              read(d,rec);
              clear_fields(#32);
              display_data
           end else
           begin
              make_window(20,10,60,13,f,b);
              beep;
              write('Record not found...');
              delay(1000);
              remove_window;
              seek(d,recnum-1);
              read(d,rec)
           end;
        end;

   F1 : help(29);

   end; { Case }

   quit := (ch = ESC) and not keypressed;
   if quit then
   begin
      make_window(20,10,60,13,f,b);
      write(' Quit? (Y/N) ');
      Ch := UpCase(ReadKey);
      write(ch);
      if ch = 'Y' then quit := true
      else quit := false;
      remove_window
   end;
   until quit;
   Remove_Window;
 {  if modified then sort }
end;

{ -------------------------------------------------------- }
procedure add;
var
   key : String80;
   ch, c : char;
   recnum : Integer;
   modified, add, up : boolean;

begin
   add := false;
   seek(d,filesize(d));
   recnum := filepos(d) + 1;
   display_edit_screen;
   textbackground(wb2);
   repeat
      ch := 'C';
      clear_fields(#254);
      init;
      FillChar(Rec,SizeOf(Rec),0);
      change_record(key,ch,modified);
      write(d,rec);
      Make_Window(20,13,60,16,wf2,wb2);
      write('Add another record? (Y/N) ');
      repeat Ch := ReadKey; until upcase(ch) in ['Y','N'];
      remove_window;
   until upcase(ch) <> 'Y';
   remove_window;
   { sort; }
end;

{ -------------------------------------------------------- }
procedure report;
label
 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12,13,14,15,16,17,18,19,20,
21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,
42,43,44,45,46,47,48,49,50,EOD;

var
   up, q, printer : boolean;
   ch : char;
   fld011,fld012: String20;
   fld021,fld022: String;
   fld031,fld032: String;
   fld041,fld042: String5;
   fld051,fld052: String10;
   fld061,fld062: String20;
   fld071,fld072: String;
   fld081,fld082: String;
   fld091,fld092: String5;
   fld101,fld102: String10;
   fld111,fld112: String20;
   fld121,fld122: String;
   fld131,fld132: String1;
   fld141,fld142: String5;
   fld151,fld152: String10;
   fld161,fld162: String20;
   fld171,fld172: String;
   fld181,fld182: String;
   fld191,fld192: String5;
   fld201,fld202: String10;
   fld211,fld212: String20;
   fld221,fld222: String;
   fld231,fld232: String;
   fld241,fld242: String5;
   fld251,fld252: String10;
   fld261,fld262: String20;
   fld271,fld272: String;
   fld281,fld282: String;
   fld291,fld292: String5;
   fld301,fld302: String10;
   fld311,fld312: String20;
   fld321,fld322: String;
   fld331,fld332: String;
   fld341,fld342: String5;
   fld351,fld352: String10;
   fld361,fld362: String20;
   fld371,fld372: String;
   fld381,fld382: String;
   fld391,fld392: String5;
   fld401,fld402: String10;
   fld411,fld412: String20;
   fld421,fld422: String;
   fld431,fld432: String;
   fld441,fld442: String5;
   fld451,fld452: String10;
   fld461,fld462: String20;
   fld471,fld472: String;
   fld481,fld482: String;
   fld491,fld492: String5;
   fld501,fld502: String10;

begin
   printer := false;
   fld011 := '';
   fld021 := '';
   fld031 := '';
   fld041 := '';
   fld051 := '';
   fld061 := '';
   fld071 := '';
   fld081 := '';
   fld091 := '';
   fld101 := '';
   fld111 := '';
   fld121 := '';
   fld131 := '';
   fld141 := '';
   fld151 := '';
   fld161 := '';
   fld171 := '';
   fld181 := '';
   fld191 := '';
   fld201 := '';
   fld211 := '';
   fld221 := '';
   fld231 := '';
   fld241 := '';
   fld251 := '';
   fld261 := '';
   fld271 := '';
   fld281 := '';
   fld291 := '';
   fld301 := '';
   fld311 := '';
   fld321 := '';
   fld331 := '';
   fld341 := '';
   fld351 := '';
   fld361 := '';
   fld371 := '';
   fld381 := '';
   fld391 := '';
   fld401 := '';
   fld411 := '';
   fld421 := '';
   fld431 := '';
   fld441 := '';
   fld451 := '';
   fld461 := '';
   fld471 := '';
   fld481 := '';
   fld491 := '';
   fld501 := '';
   textbackground(black);
   make_window(1,1,79,25,black,black);
   fwrite(7,1,b*16+f,'Key in search info, or Press ENTER for fields not wanted.');
   fwrite(7,3,b*16+f,'>     <     >=     <=       are valid operators.');
   fwrite(2,2,white,'컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴');
   fwrite(2,4,b*16+f,'Field 1:');
   fwrite(2,5,b*16+f,'Field 2:');
   fwrite(2,6,b*16+f,'Field 3:');
   fwrite(2,7,b*16+f,'Field 4:');
   fwrite(2,8,b*16+f,'Field 5:');
   fwrite(2,9,b*16+f,'Field 6:');
   fwrite(2,10,b*16+f,'Field 7:');
   fwrite(2,11,b*16+f,'Field 8:');
   fwrite(2,12,b*16+f,'Field 9:');
   fwrite(2,13,b*16+f,'Field 10:');
   fwrite(2,14,b*16+f,'Field 11:');
   fwrite(2,15,b*16+f,'Field 12:');
   fwrite(2,16,b*16+f,'Field 13:');
   fwrite(2,17,b*16+f,'Field 14:');
   fwrite(2,18,b*16+f,'Field 15:');
   fwrite(2,19,b*16+f,'Field 16:');
   fwrite(2,20,b*16+f,'Field 17:');
   fwrite(28,4,b*16+f,'Field 18:');
   fwrite(28,5,b*16+f,'Field 19:');
   fwrite(28,6,b*16+f,'Field 20:');
   fwrite(28,7,b*16+f,'Field 21:');
   fwrite(28,8,b*16+f,'Field 22:');
   fwrite(28,9,b*16+f,'Field 23:');
   fwrite(28,10,b*16+f,'Field 24:');
   fwrite(28,11,b*16+f,'Field 25:');
   fwrite(28,12,b*16+f,'Field 26:');
   fwrite(28,13,b*16+f,'Field 27:');
   fwrite(28,14,b*16+f,'Field 28:');
   fwrite(28,15,b*16+f,'Field 29:');
   fwrite(28,16,b*16+f,'Field 30:');
   fwrite(28,17,b*16+f,'Field 31:');
   fwrite(28,18,b*16+f,'Field 32:');
   fwrite(28,19,b*16+f,'Field 33:');
   fwrite(28,20,b*16+f,'Field 34:');
   fwrite(54,4,b*16+f,'Field 35:');
   fwrite(54,5,b*16+f,'Field 36:');
   fwrite(54,6,b*16+f,'Field 37:');
   fwrite(54,7,b*16+f,'Field 38:');
   fwrite(54,8,b*16+f,'Field 39:');
   fwrite(54,9,b*16+f,'Field 40:');
   fwrite(54,10,b*16+f,'Field 41:');
   fwrite(54,11,b*16+f,'Field 42:');
   fwrite(54,12,b*16+f,'Field 43:');
   fwrite(54,13,b*16+f,'Field 44:');
   fwrite(54,14,b*16+f,'Field 45:');
   fwrite(54,15,b*16+f,'Field 46:');
   fwrite(54,16,b*16+f,'Field 47:');
   fwrite(54,17,b*16+f,'Field 48:');
   fwrite(54,18,b*16+f,'Field 49:');
   fwrite(54,19,b*16+f,'Field 50:');
 1:
fld011 := '';
   EditLine(fld011,20,11,4,LegalChars,Term,Tc);
 2:
fld021 := '';
   EditLine(fld021,10,11,5,LegalChars,Term,Tc);
   If Tc = UpKey then goto  1; If Tc = Esc then goto EOD;
 3:
fld031 := '';
   EditLine(fld031,10,11,6,LegalChars,Term,Tc);
   If Tc = UpKey then goto  2; If Tc = Esc then goto EOD;
 4:
fld041 := '';
   EditLine(fld041,5,11,7,LegalChars,Term,Tc);
   If Tc = UpKey then goto  3; If Tc = Esc then goto EOD;
 5:
fld051 := '';
   EditLine(fld051,10,11,8,LegalChars,Term,Tc);
   If Tc = UpKey then goto  4; If Tc = Esc then goto EOD;
 6:
fld061 := '';
   EditLine(fld061,20,11,9,LegalChars,Term,Tc);
   If Tc = UpKey then goto  5; If Tc = Esc then goto EOD;
 7:
fld071 := '';
   EditLine(fld071,10,11,10,LegalChars,Term,Tc);
   If Tc = UpKey then goto  6; If Tc = Esc then goto EOD;
 8:
fld081 := '';
   EditLine(fld081,10,11,11,LegalChars,Term,Tc);
   If Tc = UpKey then goto  7; If Tc = Esc then goto EOD;
 9:
fld091 := '';
   EditLine(fld091,5,11,12,LegalChars,Term,Tc);
   If Tc = UpKey then goto  8; If Tc = Esc then goto EOD;
10:
fld101 := '';
   EditLine(fld101,10,12,13,LegalChars,Term,Tc);
   If Tc = UpKey then goto  9; If Tc = Esc then goto EOD;
11:
fld111 := '';
   EditLine(fld111,20,12,14,LegalChars,Term,Tc);
   If Tc = UpKey then goto 10; If Tc = Esc then goto EOD;
12:
fld121 := '';
   EditLine(fld121,10,12,15,LegalChars,Term,Tc);
   If Tc = UpKey then goto 11; If Tc = Esc then goto EOD;
13:
fld131 := '';
   EditLine(fld131,1,12,16,LegalChars,Term,Tc);
   If Tc = UpKey then goto 12; If Tc = Esc then goto EOD;
14:
fld141 := '';
   EditLine(fld141,5,12,17,LegalChars,Term,Tc);
   If Tc = UpKey then goto 13; If Tc = Esc then goto EOD;
15:
fld151 := '';
   EditLine(fld151,10,12,18,LegalChars,Term,Tc);
   If Tc = UpKey then goto 14; If Tc = Esc then goto EOD;
16:
fld161 := '';
   EditLine(fld161,20,12,19,LegalChars,Term,Tc);
   If Tc = UpKey then goto 15; If Tc = Esc then goto EOD;
17:
fld171 := '';
   EditLine(fld171,10,12,20,LegalChars,Term,Tc);
   If Tc = UpKey then goto 16; If Tc = Esc then goto EOD;
18:
fld181 := '';
   EditLine(fld181,10,38,4,LegalChars,Term,Tc);
   If Tc = UpKey then goto 17; If Tc = Esc then goto EOD;
19:
fld191 := '';
   EditLine(fld191,5,38,5,LegalChars,Term,Tc);
   If Tc = UpKey then goto 18; If Tc = Esc then goto EOD;
20:
fld201 := '';
   EditLine(fld201,10,38,6,LegalChars,Term,Tc);
   If Tc = UpKey then goto 19; If Tc = Esc then goto EOD;
21:
fld211 := '';
   EditLine(fld211,20,38,7,LegalChars,Term,Tc);
   If Tc = UpKey then goto 20; If Tc = Esc then goto EOD;
22:
fld221 := '';
   EditLine(fld221,10,38,8,LegalChars,Term,Tc);
   If Tc = UpKey then goto 21; If Tc = Esc then goto EOD;
23:
fld231 := '';
   EditLine(fld231,10,38,9,LegalChars,Term,Tc);
   If Tc = UpKey then goto 22; If Tc = Esc then goto EOD;
24:
fld241 := '';
   EditLine(fld241,5,38,10,LegalChars,Term,Tc);
   If Tc = UpKey then goto 23; If Tc = Esc then goto EOD;
25:
fld251 := '';
   EditLine(fld251,10,38,11,LegalChars,Term,Tc);
   If Tc = UpKey then goto 24; If Tc = Esc then goto EOD;
26:
fld261 := '';
   EditLine(fld261,20,38,12,LegalChars,Term,Tc);
   If Tc = UpKey then goto 25; If Tc = Esc then goto EOD;
27:
fld271 := '';
   EditLine(fld271,10,38,13,LegalChars,Term,Tc);
   If Tc = UpKey then goto 26; If Tc = Esc then goto EOD;
28:
fld281 := '';
   EditLine(fld281,10,38,14,LegalChars,Term,Tc);
   If Tc = UpKey then goto 27; If Tc = Esc then goto EOD;
29:
fld291 := '';
   EditLine(fld291,5,38,15,LegalChars,Term,Tc);
   If Tc = UpKey then goto 28; If Tc = Esc then goto EOD;
30:
fld301 := '';
   EditLine(fld301,10,38,16,LegalChars,Term,Tc);
   If Tc = UpKey then goto 29; If Tc = Esc then goto EOD;
31:
fld311 := '';
   EditLine(fld311,20,38,17,LegalChars,Term,Tc);
   If Tc = UpKey then goto 30; If Tc = Esc then goto EOD;
32:
fld321 := '';
   EditLine(fld321,10,38,18,LegalChars,Term,Tc);
   If Tc = UpKey then goto 31; If Tc = Esc then goto EOD;
33:
fld331 := '';
   EditLine(fld331,10,38,19,LegalChars,Term,Tc);
   If Tc = UpKey then goto 32; If Tc = Esc then goto EOD;
34:
fld341 := '';
   EditLine(fld341,5,38,20,LegalChars,Term,Tc);
   If Tc = UpKey then goto 33; If Tc = Esc then goto EOD;
35:
fld351 := '';
   EditLine(fld351,10,64,4,LegalChars,Term,Tc);
   If Tc = UpKey then goto 34; If Tc = Esc then goto EOD;
36:
fld361 := '';
   EditLine(fld361,20,64,5,LegalChars,Term,Tc);
   If Tc = UpKey then goto 35; If Tc = Esc then goto EOD;
37:
fld371 := '';
   EditLine(fld371,10,64,6,LegalChars,Term,Tc);
   If Tc = UpKey then goto 36; If Tc = Esc then goto EOD;
38:
fld381 := '';
   EditLine(fld381,10,64,7,LegalChars,Term,Tc);
   If Tc = UpKey then goto 37; If Tc = Esc then goto EOD;
39:
fld391 := '';
   EditLine(fld391,5,64,8,LegalChars,Term,Tc);
   If Tc = UpKey then goto 38; If Tc = Esc then goto EOD;
40:
fld401 := '';
   EditLine(fld401,10,64,9,LegalChars,Term,Tc);
   If Tc = UpKey then goto 39; If Tc = Esc then goto EOD;
41:
fld411 := '';
   EditLine(fld411,20,64,10,LegalChars,Term,Tc);
   If Tc = UpKey then goto 40; If Tc = Esc then goto EOD;
42:
fld421 := '';
   EditLine(fld421,10,64,11,LegalChars,Term,Tc);
   If Tc = UpKey then goto 41; If Tc = Esc then goto EOD;
43:
fld431 := '';
   EditLine(fld431,10,64,12,LegalChars,Term,Tc);
   If Tc = UpKey then goto 42; If Tc = Esc then goto EOD;
44:
fld441 := '';
   EditLine(fld441,5,64,13,LegalChars,Term,Tc);
   If Tc = UpKey then goto 43; If Tc = Esc then goto EOD;
45:
fld451 := '';
   EditLine(fld451,10,64,14,LegalChars,Term,Tc);
   If Tc = UpKey then goto 44; If Tc = Esc then goto EOD;
46:
fld461 := '';
   EditLine(fld461,20,64,15,LegalChars,Term,Tc);
   If Tc = UpKey then goto 45; If Tc = Esc then goto EOD;
47:
fld471 := '';
   EditLine(fld471,10,64,16,LegalChars,Term,Tc);
   If Tc = UpKey then goto 46; If Tc = Esc then goto EOD;
48:
fld481 := '';
   EditLine(fld481,10,64,17,LegalChars,Term,Tc);
   If Tc = UpKey then goto 47; If Tc = Esc then goto EOD;
49:
fld491 := '';
   EditLine(fld491,5,64,18,LegalChars,Term,Tc);
   If Tc = UpKey then goto 48; If Tc = Esc then goto EOD;
50:
fld501 := '';
   EditLine(fld501,10,64,19,LegalChars,Term,Tc);
   If Tc = UpKey then goto 49;
   EOD:
   make_window(20,10,60,13,f,b);
   write(' Output to printer? (Y/N) ');
   if yes then printer := true;
   remove_window;
   cls;
   seek(d,0);
   while not eof(d) do
   begin
      read(d,rec);
      str(rec.fld02:5,fld022);
      str(rec.fld03:5:1,fld032);
      str(rec.fld07:5,fld072);
      str(rec.fld08:5:1,fld082);
      str(rec.fld12:5,fld122);
      str(rec.fld17:5,fld172);
      str(rec.fld18:5:1,fld182);
      str(rec.fld22:5,fld222);
      str(rec.fld23:5:1,fld232);
      str(rec.fld27:5,fld272);
      str(rec.fld28:5:1,fld282);
      str(rec.fld32:5,fld322);
      str(rec.fld33:5:1,fld332);
      str(rec.fld37:5,fld372);
      str(rec.fld38:5:1,fld382);
      str(rec.fld42:5,fld422);
      str(rec.fld43:5:1,fld432);
      str(rec.fld47:5,fld472);
      str(rec.fld48:5:1,fld482);
      if keypressed then if abort then
      begin
         remove_window;
         exit
      end;
      with rec do
      begin
         if (match(fld011,fld01 )) and
         (match(fld021,fld022)) and
         (match(fld031,fld032)) and
         (match(fld041,fld04 )) and
         (match(fld051,fld05 )) and
         (match(fld061,fld06 )) and
         (match(fld071,fld072)) and
         (match(fld081,fld082)) and
         (match(fld091,fld09 )) and
         (match(fld101,fld10 )) and
         (match(fld111,fld11 )) and
         (match(fld121,fld122)) and
         (match(fld131,fld13 )) and
         (match(fld141,fld14 )) and
         (match(fld151,fld15 )) and
         (match(fld161,fld16 )) and
         (match(fld171,fld172)) and
         (match(fld181,fld182)) and
         (match(fld191,fld19 )) and
         (match(fld201,fld20 )) and
         (match(fld211,fld21 )) and
         (match(fld221,fld222)) and
         (match(fld231,fld232)) and
         (match(fld241,fld24 )) and
         (match(fld251,fld25 )) and
         (match(fld261,fld26 )) and
         (match(fld271,fld272)) and
         (match(fld281,fld282)) and
         (match(fld291,fld29 )) and
         (match(fld301,fld30 )) and
         (match(fld311,fld31 )) and
         (match(fld321,fld322)) and
         (match(fld331,fld332)) and
         (match(fld341,fld34 )) and
         (match(fld351,fld35 )) and
         (match(fld361,fld36 )) and
         (match(fld371,fld372)) and
         (match(fld381,fld382)) and
         (match(fld391,fld39 )) and
         (match(fld401,fld40 )) and
         (match(fld411,fld41 )) and
         (match(fld421,fld422)) and
         (match(fld431,fld432)) and
         (match(fld441,fld44 )) and
         (match(fld451,fld45 )) and
         (match(fld461,fld46 )) and
         (match(fld471,fld472)) and
         (match(fld481,fld482)) and
         (match(fld491,fld49 )) and
         (match(fld501,fld50 ))
      then print_record(printer);
      end;
   end;
   if not printer then Ch := ReadKey;
   remove_window;
end;

Procedure Startup;
Begin
   zero; { All Variables }
   clockon := true;
   DirectVideo := True;
   Init_Windows;
   Init;
   choice := 1;
   title := 'Fifty fields';
   f := white;
   b := blue;
   wf1 := white;
   fc := 11;
   wf2 := white;
   wb1 := red;
   wb2 := blue;
   bar_color := red;
   lfg := black;
   pattern := 11;
   lbg := 7;
   hf := white;
   hb := green;
   pr := 1;
   x := 3;
   configure;
   open_file;
End;

{ -------------------------------------------------------- }
{ ***** Main Program ***** }
Procedure Main(Err:Integer);
begin
   If Err = 0 then StartUp;
   ExitCode := 0;
   SavedExitProc := ExitProc;   { Save ExitProc pointer }
   ExitProc := @CustomExit;     { Install custom error procedure }
   cls;
   loadprn(compress,can);
   TextBackground(Black);
   main_menu;
   Display_Choices(3);

   with rec do
   repeat
      display_size;
      seek(d,0);
      done := false;
      SetCurs(1);
      { ****** Get choice ******* }
      Query(Menu, choice);
      { ************************* }
      if not done then
      case choice of
         1 : edit;
         2 : add;
         3 : report;
      end { Case }
      else
      begin
         Make_Window(15,8,65,11,f,b);
         write(' Are you sure you want to exit? (Y/N) ');
         if not yes then done := false;
         Remove_Window
      end;
   until done;
   close(d);
   Remove_Window;
   Remove_Window;
   textcolor(white);
   textbackground(black);
   setcurs(1); { Back to DOS default cursor }
   ClrScr;
   Halt(1)
end;

Begin
   Main(0);
End.
