Program STOCK;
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
   filename  = 'STOCK.DAT';
   keyfilename = 'STOCK.TMP';
   prnfile   = 'STOCK.PRN';
   setupfile = 'STOCK.CNF';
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
      item : String30;
      code : String10;
      price : real;
      qty : Integer;
      vendor : String25;
      rating : real;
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
       price  := 0;
       qty  := 0;
       rating  := 0;
    end;
end;

function empty:boolean;
var
   deleted : boolean;
begin
   deleted := true;
   with rec do
   begin
      if (item  <> ' ') and (item  <> '') then deleted := false;
      if (code  <> ' ') and (code  <> '') then deleted := false;
      if (vendor  <> ' ') and (vendor  <> '') then deleted := false;
   end;
   empty := deleted;
end;
{$I IBMLIB1.INC}

procedure sort;
begin
   make_window(1,1,79,8,f,b);
   if not exist('STOCKS.EXE') then
   begin
      Writeln(#7'Sort program STOCKS.EXE not found...');
      delay(1000)
   end else
   begin
      write(' Sort in progress...');
      close(d);
      exec('STOCKs.exe');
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
   title = 'Stock';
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
      GoToXY(38,1);
      Writeln(title);
GoToXY(3,5);
write('Item:');
GoToXY(3,6);
write('Code:');
GoToXY(3,7);
write('Price:');
GoToXY(3,9);
write('Quantity:');
GoToXY(3,11);
write('Vendor:');
GoToXY(3,13);
write('Rating:');
end;
 
procedure formulas;
{ Display computed formulas }
var
   i : Integer;
begin
   with rec do
   begin
      GoToXY(40,9);
      write(spaces(7));
      GoToXY(40,9);
      write(price*qty:8:2);
      GoToXY(40,13);
      write(spaces(7));
      GoToXY(40,13);
      write(qty*rating:5:1);
   end;
end;

procedure clear_fields(ch:char);
var temp : String80;
begin
   textbackground(blue);
   temp := spaces(30);
   fwrite(10,5,31,temp);
   temp := spaces(10);
   fwrite(10,6,31,temp);
   temp := spaces(7);
   fwrite(10,7,31,temp);
   temp := spaces(7);
   fwrite(13,9,31,temp);
   temp := spaces(25);
   fwrite(11,11,31,temp);
   temp := spaces(7);
   fwrite(11,13,31,temp);
   temp := spaces(7);
   fwrite(40,9,31,temp);
   temp := spaces(7);
   fwrite(40,13,31,temp);
end;

procedure find(RecID:String80;var found:boolean);
{ Binary search procedure }
var
   mid, lo, hi, rec_count, i, n, counter  : Integer;
   key_search, collided    : boolean;
   ID : String30;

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
       ID := rec.item ; ID := uppercase(ID);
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
          ID := rec.item ; ID := uppercase(ID);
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
        fwrite(10,5,b*16+f,item );
        fwrite(10,6,b*16+f,code );
         GoToXY(10,7);
         write(price :5:1);
         GoToXY(13,9);
         write(qty :5);
        fwrite(11,11,b*16+f,vendor );
         GoToXY(11,13);
         write(rating :5:1);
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
 1, 2, 3, 4, 5, 6,EOD;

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
 1:      EditLine(item ,30,10,5,LegalChars,Term,Tc);
   If Tc = Esc then goto EOD;
 2:      EditLine(code ,10,10,6,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto  1;
   If Tc = Esc then goto EOD;
 3:      getrealval(price ,10,7,up,q);
   display_data; If Tc = UpKey then goto  2;
   If Tc = Esc then goto EOD;
 4:      getintval(qty ,13,9,up,q);
   display_data; If Tc = UpKey then goto  3;
   If Tc = Esc then goto EOD;
 5:      EditLine(vendor ,25,11,11,LegalChars,Term,Tc);
   display_data; If Tc = UpKey then goto  4;
   If Tc = Esc then goto EOD;
 6:      getrealval(rating ,11,13,up,q);
   display_data; If Tc = UpKey then goto  5;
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
      if printer then Writeln(lst,item,spaces(32-length(item)));
      Writeln(item,spaces(32-length(item)));
      if printer then Writeln(lst,code,spaces(12-length(code)));
      Writeln(code,spaces(12-length(code)));
      if printer then Writeln(lst,price:5:1);
      Writeln(price:5:1);
      if printer then Writeln(lst,qty:5);
      Writeln(qty:5);
      if printer then Writeln(lst,vendor,spaces(27-length(vendor)));
      Writeln(vendor,spaces(27-length(vendor)));
      if printer then Writeln(lst,rating:5:1);
      Writeln(rating:5:1);
      if printer then Writeln(lst,price*qty:8:2,'  ');
      Writeln(price*qty:8:2,'  ');
      if printer then Writeln(lst,qty*rating:5:1,'  ');
      Writeln(qty*rating:5:1,'  ');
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
              rec.item  := ' ';
              rec.code  := ' ';
              rec.vendor  := ' ';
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
           write('Item: ');
           EditLine(ID,30,wherex,wherey,LegalChars,Term,Tc);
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
 1, 2, 3, 4, 5, 6,EOD;

var
   up, q, printer : boolean;
   ch : char;
   item1,item2: String30;
   code1,code2: String10;
   price1,price2: String;
   qty1,qty2: String;
   vendor1,vendor2: String25;
   rating1,rating2: String;

begin
   printer := false;
   item1 := '';
   code1 := '';
   price1 := '';
   qty1 := '';
   vendor1 := '';
   rating1 := '';
   textbackground(black);
   make_window(1,1,79,25,black,black);
   fwrite(7,1,b*16+f,'Key in search info, or Press ENTER for fields not wanted.');
   fwrite(7,3,b*16+f,'>     <     >=     <=       are valid operators.');
   fwrite(2,2,white,'컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴컴');
   fwrite(3,5,b*16+f,'Item:');
   fwrite(3,6,b*16+f,'Code:');
   fwrite(3,7,b*16+f,'Price:');
   fwrite(3,9,b*16+f,'Quantity:');
   fwrite(3,11,b*16+f,'Vendor:');
   fwrite(3,13,b*16+f,'Rating:');
 1:
item1 := '';
   EditLine(item1,30,10,5,LegalChars,Term,Tc);
 2:
code1 := '';
   EditLine(code1,10,10,6,LegalChars,Term,Tc);
   If Tc = UpKey then goto  1; If Tc = Esc then goto EOD;
 3:
price1 := '';
   EditLine(price1,10,10,7,LegalChars,Term,Tc);
   If Tc = UpKey then goto  2; If Tc = Esc then goto EOD;
 4:
qty1 := '';
   EditLine(qty1,10,13,9,LegalChars,Term,Tc);
   If Tc = UpKey then goto  3; If Tc = Esc then goto EOD;
 5:
vendor1 := '';
   EditLine(vendor1,25,11,11,LegalChars,Term,Tc);
   If Tc = UpKey then goto  4; If Tc = Esc then goto EOD;
 6:
rating1 := '';
   EditLine(rating1,10,11,13,LegalChars,Term,Tc);
   If Tc = UpKey then goto  5;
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
      str(rec.price:5:1,price2);
      str(rec.qty:5,qty2);
      str(rec.rating:5:1,rating2);
      if keypressed then if abort then
      begin
         remove_window;
         exit
      end;
      with rec do
      begin
         if (match(item1,item )) and
         (match(code1,code )) and
         (match(price1,price2)) and
         (match(qty1,qty2)) and
         (match(vendor1,vendor )) and
         (match(rating1,rating2))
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
   title := 'Stock';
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
